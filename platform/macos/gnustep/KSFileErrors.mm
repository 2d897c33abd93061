#include "KSFileErrors.h"

NSError* KSFileError(int cocoaCode, NSString* path, int posixError)
{
    NSMutableDictionary* info = [NSMutableDictionary dictionary];
    if (path)
        [info setObject:path forKey:NSFilePathErrorKey];
    if (posixError)
        [info setObject:[NSError errorWithDomain:NSPOSIXErrorDomain code:posixError userInfo:nil]
                 forKey:NSUnderlyingErrorKey];
    return [NSError errorWithDomain:NSCocoaErrorDomain code:cocoaCode userInfo:info];
}

BOOL KSFail(NSError** error, int cocoaCode, NSString* path, int posixError)
{
    if (error)
        *error = KSFileError(cocoaCode, path, posixError);
    return NO;
}
