// File errors as a Mac's Foundation reports them: NSCocoaErrorDomain with a Cocoa code, the path,
// and the POSIX error beneath when there is one.
#pragma once

#import <Foundation/Foundation.h>

#include "KSCocoaErrors.h"

NSError* KSFileError(int cocoaCode, NSString* path, int posixError);
// Stores the error when the caller asked for one; answers NO.
BOOL KSFail(NSError** error, int cocoaCode, NSString* path, int posixError);

