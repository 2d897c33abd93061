// Swapping a method for one of ours, also when a second copy of our code swaps it again.
#include <objc/runtime.h>

#import <Foundation/Foundation.h>

#include "KSMethodSwap.h"
#include "MacTestSupport.h"

@interface KSSwapProbe : NSObject
- (int)value;
+ (int)classValue;
@end

@implementation KSSwapProbe
- (int)value
{
    return 1;
}
+ (int)classValue
{
    return 10;
}
@end

@interface KSSwapProbe (KSSwapProbeOurs)
- (int)ks_value;
+ (int)ks_classValue;
@end

@implementation KSSwapProbe (KSSwapProbeOurs)
- (int)ks_value
{
    return [self ks_value] + 100;
}
+ (int)ks_classValue
{
    return [self ks_classValue] + 100;
}
@end

TEST(MethodSwapTest, ASecondSwapIsRefusedAndOursStillReachesTheOriginal)
{
    Class probeClass = [KSSwapProbe class];
    Class meta = object_getClass(reinterpret_cast<id>(probeClass));
    IMP ours = method_getImplementation(class_getInstanceMethod(probeClass, @selector(ks_value)));
    IMP oursOfClass = method_getImplementation(class_getInstanceMethod(meta, @selector(ks_classValue)));
    EXPECT_TRUE(KSSwapMethods(probeClass, @selector(value), @selector(ks_value)));
    EXPECT_TRUE(KSSwapClassMethods(probeClass, @selector(classValue), @selector(ks_classValue)));
    KSSwapProbe* probe = [[KSSwapProbe alloc] init];
    EXPECT_EQ([probe value], 101);
    EXPECT_EQ([KSSwapProbe classValue], 110);
    // a second copy of the code: its category sets our method again, then it swaps once more
    for (int round = 0; round < 2; ++round) {
        method_setImplementation(class_getInstanceMethod(probeClass, @selector(ks_value)), ours);
        method_setImplementation(class_getInstanceMethod(meta, @selector(ks_classValue)), oursOfClass);
        EXPECT_FALSE(KSSwapMethods(probeClass, @selector(value), @selector(ks_value)));
        EXPECT_FALSE(KSSwapClassMethods(probeClass, @selector(classValue), @selector(ks_classValue)));
        EXPECT_EQ([probe value], 101);
        EXPECT_EQ([KSSwapProbe classValue], 110);
    }
    [probe release];
}
