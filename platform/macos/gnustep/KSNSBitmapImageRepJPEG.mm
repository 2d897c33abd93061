// JPEG data of a bitmap through our encoder; GNUstep's corrupts the heap for small images.
#import <AppKit/AppKit.h>

#include <cmath>
#include <vector>

#include "KSJPEGEncoder.h"
#include "KSMethodSwap.h"

@implementation NSBitmapImageRep (KSJPEG)

+ (void)load
{
    KSSwapMethods(self, @selector(representationUsingType:properties:), @selector(ks_representationUsingType:properties:));
}

- (NSData*)ks_representationUsingType:(NSBitmapImageFileType)type properties:(NSDictionary*)properties
{
    if (type != NSJPEGFileType || [self isPlanar] || [self bitsPerSample] != 8)
        return [self ks_representationUsingType:type properties:properties];
    NSNumber* factor = [properties objectForKey:NSImageCompressionFactor];
    int quality = factor ? static_cast<int>(std::lround([factor doubleValue] * 100)) : 90;
    quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);

    ksgnustep::PixelRows pixels;
    pixels.data = [self bitmapData];
    pixels.width = static_cast<int>([self pixelsWide]);
    pixels.height = static_cast<int>([self pixelsHigh]);
    pixels.bytesPerRow = static_cast<int>([self bytesPerRow]);
    pixels.samplesPerPixel = static_cast<int>([self samplesPerPixel]);
    pixels.hasAlpha = [self hasAlpha];
    pixels.alphaFirst = ([self bitmapFormat] & NSAlphaFirstBitmapFormat) != 0;
    std::vector<unsigned char> jpeg;
    if (!ksgnustep::EncodeJPEG(pixels, quality, jpeg))
        return nil;
    return [NSData dataWithBytes:jpeg.data() length:jpeg.size()];
}

@end
