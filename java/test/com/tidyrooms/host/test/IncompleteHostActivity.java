// A host written against the wrong contract: "exit" is missing and "AddTimes" takes an argument.
package com.tidyrooms.host.test;

public final class IncompleteHostActivity {
    public void ShowAD() {}
    public void GetTips() {}
    public void AddTimes(int seconds) {}
}
