// JavaScript helpers that SDL's audio and input code calls but that this compiler does not add to
// the program by itself: naming them as dependencies of a function the game calls brings them in.
mergeInto(LibraryManager.library, {
  tr_js_bring_in_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  tr_js_bring_in_sdl_helpers: function() {}
});
