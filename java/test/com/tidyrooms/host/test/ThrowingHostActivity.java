// A host whose every method fails, as one with a broken ad network would.
package com.tidyrooms.host.test;

public final class ThrowingHostActivity {
    public void ShowAD() { throw new IllegalStateException("ShowAD: no ad network"); }
    public void GetTips() { throw new IllegalStateException("GetTips: no ad network"); }
    public void AddTimes() { throw new IllegalStateException("AddTimes: no ad network"); }
    public void exit() { throw new IllegalStateException("exit: no ad network"); }
}
