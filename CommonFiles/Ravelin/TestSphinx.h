#pragma once
// A check of the speech-recognition set-up without the module framework: TestSphinx starts a
// decoder on the model files under "Data_Sphinx-0.7" in the working folder (Debian's US English
// model for the files that are not there, see SphinxModelPaths), then records utterances from
// the microphone into "testAudioRec.raw" and decodes them until the word STOP is recognised
// (in any letter case: Debian's dictionary is lower case). A recording ends after three seconds
// of silence.
//
// Every failure ends the process with exit status 1 (a decoder that cannot be configured or
// made, a recording file that cannot be written or read, a failed decoding), or through the
// speech library's fatal-error report for the audio device ("Failed top open audio device",
// "Failed to initialize voice activity detection", "Failed to start recording", "Failed to
// calibrate voice activity detection"). Nothing is logged through the module framework.
namespace Ravelix {

// Returns once STOP has been recognised.
void TestSphinx();

}  // namespace Ravelix
