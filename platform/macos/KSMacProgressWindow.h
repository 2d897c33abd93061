// The progress window's controller and the process-wide reference to the open one.
#pragma once

#import <AppKit/AppKit.h>

@interface ProgressDialogWindowController : NSWindowController {
    NSProgressIndicator* progressIndicator;
    NSTextField* description;
    NSButton* cancelButton;
    BOOL userCancelled;
    double maxValue;
    BOOL closedFlag;  // the window is gone; read from any thread
    BOOL windowPrepared;
}
@property (retain, nonatomic) NSProgressIndicator* progressIndicator;
- (BOOL)closed;
- (void)resetIsBad;
- (void)closeWindow;
- (void)show:(NSString*)title description:(NSString*)text maximumValue:(double)maximum canCancel:(BOOL)canCancel;
- (void)_update:(NSString*)text;
- (int)updateProgressMax:(double)maximum;
- (int)update:(double)value description:(NSString*)text;
- (void)cancel:(id)sender;
@end

// nil when no window is open.
extern ProgressDialogWindowController* progressDialog;
