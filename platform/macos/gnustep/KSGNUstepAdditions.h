// What a Mac's Foundation offers and GNUstep does not: read before every Objective-C++ file of
// this build, so the macOS layer's .mm files stay as they would be on a Mac. The methods come
// from the stand-ins in this folder.
#pragma once

#import <Foundation/Foundation.h>

@interface NSURL (KSGNUstepAdditions)
- (BOOL)setResourceValue:(id)value forKey:(NSString*)key error:(NSError**)error;
@end

@interface NSFileManager (KSGNUstepAdditions)
- (BOOL)setAttributes:(NSDictionary*)attributes ofItemAtPath:(NSString*)path error:(NSError**)error;
- (BOOL)trashItemAtURL:(NSURL*)url resultingItemURL:(NSURL**)resultingURL error:(NSError**)error;
- (NSArray*)URLsForDirectory:(NSSearchPathDirectory)directory inDomains:(NSSearchPathDomainMask)domains;
@end
