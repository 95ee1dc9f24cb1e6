#pragma once

namespace tq::platform {

// OpenAL and ALSA, under SFML's audio, print their own complaints on
// standard error: a machine without a sound card gets dozens of lines on
// every run, and a terminal game's screen is torn by them. From the first
// call on, ALSA's messages become log lines "ALSA: <message>" and OpenAL's
// are not printed at all, unless ALSOFT_LOGLEVEL or ALSOFT_LOGFILE is set
// (then OpenAL does as they say). Call before any sound is loaded.
void sendAudioLibraryMessagesToLog();
// For when the log closes: ALSA's messages are dropped from then on.
void dropAudioLibraryMessages();

} // namespace tq::platform
