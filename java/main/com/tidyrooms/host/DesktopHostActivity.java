// A host activity for playing on a desktop: it writes each request to standard output and, like a
// watched video, grants hints and time a moment later from its own thread.
package com.tidyrooms.host;

import com.tidyrooms.player.TidyRoomsPlayer;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

public final class DesktopHostActivity {
    /** How long the stand-in "video" takes before its reward; the property overrides it. */
    private static final long DEFAULT_REWARD_DELAY_MS = 500;
    private static final String REWARD_DELAY_PROPERTY = "tidyrooms.host.rewardDelayMs";

    // One thread for every reward, so rewards reach the game in the order they were asked for.
    private static final ScheduledExecutorService rewards =
            Executors.newSingleThreadScheduledExecutor(task -> {
                Thread thread = new Thread(task, "desktop-host-rewards");
                thread.setDaemon(true);  // never keeps the process alive
                return thread;
            });

    private static final long rewardDelayMs =
            Math.max(0, Long.getLong(REWARD_DELAY_PROPERTY, DEFAULT_REWARD_DELAY_MS));

    public void ShowAD() {
        log("ShowAD: an ad would be shown here");
    }

    public void GetTips() {
        log("GetTips: a hint video plays for " + rewardDelayMs + " ms");
        grantLater("hint", TidyRoomsPlayer::nativeAddHintCallback);
    }

    public void AddTimes() {
        log("AddTimes: a time video plays for " + rewardDelayMs + " ms");
        grantLater("extra time", TidyRoomsPlayer::nativeAddTimeCallback);
    }

    public void exit() {
        log("exit: a desktop asks nothing; close the window to leave");
    }

    /** Blocks until every reward asked for so far has been handed to the game. */
    public static void awaitRewards() throws InterruptedException, ExecutionException {
        // Equal delays run in the order they were scheduled, so this marker runs after them all.
        rewards.schedule(() -> {}, rewardDelayMs, TimeUnit.MILLISECONDS).get();
    }

    private static void grantLater(String what, Runnable entryPoint) {
        rewards.schedule(() -> {
            try {
                entryPoint.run();
                log("granted " + what);
            } catch (Throwable failure) {
                // The executor would swallow it; a lost reward must at least be visible.
                System.err.println("[desktop host] could not grant " + what + ": " + failure);
            }
        }, rewardDelayMs, TimeUnit.MILLISECONDS);
    }

    private static void log(String line) {
        System.out.println("[desktop host] " + line);
    }
}
