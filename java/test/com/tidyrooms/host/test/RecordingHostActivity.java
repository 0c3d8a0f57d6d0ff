// A host that only writes down what the game asked for, so a test can read the calls back.
package com.tidyrooms.host.test;

import java.util.ArrayList;
import java.util.List;

public final class RecordingHostActivity {
    private static final List<String> calls = new ArrayList<>();

    public void ShowAD() { record("ShowAD"); }
    public void GetTips() { record("GetTips"); }
    public void AddTimes() { record("AddTimes"); }
    public void exit() { record("exit"); }

    /** The calls since the last take, comma-separated, and forgets them. */
    public static synchronized String takeCalls() {
        String taken = String.join(",", calls);
        calls.clear();
        return taken;
    }

    private static synchronized void record(String method) {
        calls.add(method);
    }
}
