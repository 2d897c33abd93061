// Texts on the pasteboard as a Mac keeps them: UTF-8 data under the given type. GNUstep stores
// UTF-16 with a byte order mark, which a reader of the data as UTF-8 cannot read; its own string
// type keeps GNUstep's form for other GNUstep programs.
#import <AppKit/AppKit.h>

#include "KSMethodSwap.h"

@implementation NSPasteboard (KSUTF8Text)

+ (void)load
{
    KSSwapMethods(self, @selector(setString:forType:), @selector(ks_setString:forType:));
}

- (BOOL)ks_setString:(NSString*)string forType:(NSString*)type
{
    if ([type isEqualToString:NSStringPboardType])
        return [self ks_setString:string forType:type];
    return [self setData:[string dataUsingEncoding:NSUTF8StringEncoding] forType:type];
}

@end
