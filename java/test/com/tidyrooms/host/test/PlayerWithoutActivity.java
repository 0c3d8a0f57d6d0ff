// A player class that carries the entry points but keeps its activity under another name.
package com.tidyrooms.host.test;

public final class PlayerWithoutActivity {
    public static Object mainActivity;

    private PlayerWithoutActivity() {}

    public static native void nativeAddHintCallback();
    public static native void nativeAddTimeCallback();
}
