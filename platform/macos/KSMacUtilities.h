// Services the macOS layer offers that no external function calls: the pasteboard, preferences,
// opening URLs and files, a shell test, Exif reading through AppKit and a drag-handler stub.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <string>

#include "Platform.h"

// The type names on the general pasteboard, each followed by a carriage return.
WStringPtr ClipboardFormats();
// The pasteboard's data of the type, read as UTF-8 (empty when it holds none).
StringPtr ClipboardData(WStringPtr type);
// Declares the one type on the general pasteboard and stores the UTF-8 text under it.
bool SetClipboardData(StringPtr data, WStringPtr type);

// The value text of a key in a named persistent domain of the user defaults.
bool SetPreference(WStringPtr key, WStringPtr value, WStringPtr domain);
WStringPtr GetPreference(WStringPtr key, WStringPtr domain);

// Whether the workspace accepted to open the URL or the file.
bool OpenURL(WStringPtr url);
bool OpenFile(WStringPtr path);

// A test stub: runs grep on a fixed file, whatever the command, logs its output and answers 0.
short ExecuteShell(StringPtr command);

#ifdef __OBJC__
#import <Foundation/Foundation.h>
// The elements as texts, each followed by ".": texts, numbers and nested arrays.
NSString* NSArrayToNSString(NSArray* array);
#endif
// Copies the image's Exif entries into the dictionary as texts.
void GetEXIFInfo(CFStringRef path, CFMutableDictionaryRef info);
// Appends "key : value" and a carriage return for every Exif text; -40 when the image has none.
short GetEXIFInfo(StringPtr& path, WStringPtr& text);

// Where a drop would be handed; the layer keeps none.
typedef void (*KSDragReceiveHandler)();
short SetDragReceiveHandler(KSDragReceiveHandler handler);
