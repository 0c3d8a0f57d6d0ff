// Calls the game's reward entry points from a Java thread of its own, the way a host does once a
// video has been watched.
package com.tidyrooms.host.test;

import com.tidyrooms.player.TidyRoomsPlayer;

public final class RewardSender {
    private static Thread sender;

    private RewardSender() {}

    /**
     * Starts a thread that sends `pattern` `repeats` times over: 'H' grants a hint, 'T' extra time.
     */
    public static synchronized void start(String pattern, int repeats) {
        if (sender != null) throw new IllegalStateException("a sender is still running");
        for (char c : pattern.toCharArray()) {
            if (c != 'H' && c != 'T') throw new IllegalArgumentException("unknown reward '" + c + "'");
        }
        sender = new Thread(() -> {
            for (int i = 0; i < repeats; ++i) {
                for (char c : pattern.toCharArray()) {
                    if (c == 'H') TidyRoomsPlayer.nativeAddHintCallback();
                    else TidyRoomsPlayer.nativeAddTimeCallback();
                }
            }
        }, "reward-sender");
        sender.start();
    }

    /** Whether the last sender started has sent everything. */
    public static synchronized boolean finished() {
        return sender == null || !sender.isAlive();
    }

    /** Waits for the running sender to finish. */
    public static void join() throws InterruptedException {
        Thread running;
        synchronized (RewardSender.class) {
            running = sender;
        }
        if (running == null) return;
        running.join();
        synchronized (RewardSender.class) {
            sender = null;
        }
    }

    /** Sends `pattern` once from a new thread and returns when it has been sent. */
    public static void send(String pattern) throws InterruptedException {
        start(pattern, 1);
        join();
    }
}
