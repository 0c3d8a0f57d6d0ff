// The player class the game's bridge talks to: it holds the host activity and carries the game's
// two reward entry points, which the native side registers when the bridge starts.
package com.tidyrooms.player;

public final class TidyRoomsPlayer {
    /**
     * The activity hosting the game. The bridge reads it on every call and looks the four host
     * methods up by name on its runtime class, so any object offering them will do.
     */
    public static volatile Object currentActivity;

    private TidyRoomsPlayer() {}

    /** Grants one hint in the room being played; callable from any thread. */
    public static native void nativeAddHintCallback();

    /** Puts extra time on the room's clock; callable from any thread. */
    public static native void nativeAddTimeCallback();

    /** Creates the host activity of the given class (public, no-argument constructor) and makes it current. */
    public static void startActivity(String activityClassName) throws ReflectiveOperationException {
        currentActivity = Class.forName(activityClassName).getDeclaredConstructor().newInstance();
    }
}
