// The non-manual table against a recording mixer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChannelMixer.h"
#include "NonManualModifiers.h"
#include "core/PelmoException.h"

namespace {

using KIVEN::NonManualItem;

// Records "clip <name> <channel>" and "out <channel>"; clips named "missing" fail as the avatar
// fails for a clip it lacks.
class RecordingMixer : public KIVEN::ChannelMixer {
 public:
  // The name check comes before the recording, so a clip that fails leaves no entry in calls. The
  // test for a lacking clip counts on this.
  void startClip(const std::string& animation, int channel) override {
    if (animation == missing) throw Pelmo::PelmoException("No animation named " + animation);
    calls.push_back("clip " + animation + " " + std::to_string(channel));
  }
  void blendOut(int channel) override { calls.push_back("out " + std::to_string(channel)); }

  // Starts and blend-outs share one list, so a comparison also checks their order relative to each
  // other.
  std::vector<std::string> calls;
  std::string missing;
};

// The calls of one item whose key is on `channel`: the others blended out from 6 down to 2.
std::vector<std::string> oneItem(int channel, const std::string& clip) {
  std::vector<std::string> calls;
  // For channel 5 and clip "x" this gives out 6, clip x 5, out 4, out 3, out 2. With an empty clip
  // the key's own channel adds nothing, which leaves four calls. A channel outside 2 to 6 matches
  // no step and gives five blend-outs.
  for (int c = 6; c >= 2; --c)
    if (c != channel)
      calls.push_back("out " + std::to_string(c));
    else if (!clip.empty())
      calls.push_back("clip " + clip + " " + std::to_string(c));
  return calls;
}

TEST(NonManualTable, EachKnownValueStartsItsClipOnItsChannel) {
  // Spellings are separate rows because they have to match exactly: a plain value, one with a
  // hyphen and one with the raw byte 0x96 can share a clip. A \x escape takes in all hex digits
  // that follow it, so a value whose next letter is a to f would need its literal split after
  // \x96. Clip names are compared letter for letter too, cheecks_puf included.
  const struct {
    const char* key;
    const char* value;
    int channel;
    const char* clip;
  } cases[] = {
      {"hm", "nod rapid", 6, "hm_nod_single"},
      {"hm", "-nod rapid", 6, "hm_nod_single"},
      {"hm", "nod slow", 6, "hm_nod_single"},
      {"hm", "nod \x96slow", 6, "hm_nod_single"},
      {"hm", "nod single", 6, "hm_nod_single"},
      {"hm", "nod \x96single", 6, "hm_nod_single"},
      {"eye brows", "raised", 5, "eye_brows_raised"},
      {"eye brows", "\x96raised", 5, "eye_brows_raised"},
      {"eye brows", "lwrd", 5, "eye_brows_lwrd"},
      {"eye brows", "\x96lwrd", 5, "eye_brows_lwrd"},
      {"eye apert", "bl", 4, "eye_aperture_blink"},
      {"eye apert", "wide", 4, "eye_aperture_wide"},
      {"eye apert", "cl", 4, "eye_aperture_cl"},
      {"cheeks", "puf", 3, "cheecks_puf"},
      {"mouth", "mm", 2, "mouth_mm"},
      {"mouth", "ls", 2, "mouth_ls"},
      {"mouth", "ls/cu", 2, "mouth_lscu"},
      {"mouth", "ls/cd", 2, "mouth_lscd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + ":" + c.value);
    // A new mixer for each row keeps the calls of earlier rows out of the comparison.
    RecordingMixer mixer;
    KIVEN::NonManualModifiers::apply({{c.key, c.value}}, mixer);
    EXPECT_EQ(mixer.calls, oneItem(c.channel, c.clip));
  }
}

TEST(NonManualTable, UnsupportedAndUnknownValuesOnlyWarn) {
  // Two kinds of message are expected: a listed value without a clip ends its warning with a
  // newline, an unrecognized one does not. The last rows show how strict the match is: "nod" is no
  // prefix match, "-raised" with a hyphen differs from the 0x96 form, and "MM" differs from "mm".
  const struct {
    const char* key;
    const char* value;
    int channel;
    const char* warning;
  } cases[] = {
      {"hm", "shake rapid", 6, "WARNING: Attribute value 'shake rapid' not supported yet\n"},
      {"hm", "shake \x96slow", 6, "WARNING: Attribute value 'shake \x96slow' not supported yet\n"},
      {"hm", "jut back", 6, "WARNING: Attribute value 'jut back' not supported yet\n"},
      {"eye apert", "-low", 4, "WARNING: Attribute value '-low' not supported yet\n"},
      {"cheeks", "tns/rt", 3, "WARNING: Attribute value 'tns/rt' not supported yet\n"},
      {"mouth", "open-smile", 2, "WARNING: Attribute value 'open-smile' not supported yet\n"},
      {"mouth", "bl", 2, "WARNING: Attribute value 'bl' not supported yet\n"},
      {"hm", "nod", 6, "WARNING: in attribute 'hm': unrecognized value 'nod'"},
      {"eye brows", "-raised", 5,
       "WARNING: in attribute 'eye brows': unrecognized value '-raised'"},
      {"mouth", "MM", 2, "WARNING: in attribute 'mouth': unrecognized value 'MM'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + ":" + c.value);
    RecordingMixer mixer;
    // The capture has to start before apply and end within the same round, since googletest allows
    // one stderr capture at a time.
    testing::internal::CaptureStderr();
    KIVEN::NonManualModifiers::apply({{c.key, c.value}}, mixer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
    // The empty clip means that the key's channel is neither started nor blended out, so whatever
    // plays there goes on.
    EXPECT_EQ(mixer.calls, oneItem(c.channel, ""));
  }
}

TEST(NonManualTable, EveryItemRunsAllFiveTestsInTurn) {
  RecordingMixer mixer;
  // Three items make fifteen calls, five for each. The torso item matches no channel, so its "out
  // 6" also ends the nod that the first item has just started.
  KIVEN::NonManualModifiers::apply({{"hm", "nod single"}, {"torso", "lean"}, {"mouth", "mm"}},
                                   mixer);
  std::vector<std::string> expected = oneItem(6, "hm_nod_single");
  // Channel 0 is outside the range, which makes oneItem return the five blend-outs of an unknown
  // key.
  const std::vector<std::string> unknown = oneItem(0, "");
  const std::vector<std::string> mouth = oneItem(2, "mouth_mm");
  expected.insert(expected.end(), unknown.begin(), unknown.end());
  expected.insert(expected.end(), mouth.begin(), mouth.end());
  EXPECT_EQ(mixer.calls, expected);

  // Blending out belongs to the items: an empty list leaves the channels as they are.
  RecordingMixer none;
  KIVEN::NonManualModifiers::apply({}, none);
  EXPECT_TRUE(none.calls.empty());
}

TEST(NonManualTable, AClipTheAvatarLacksSkipsOnlyItsItem) {
  RecordingMixer mixer;
  mixer.missing = "eye_brows_raised";
  testing::internal::CaptureStderr();
  KIVEN::NonManualModifiers::apply({{"eye brows", "raised"}, {"cheeks", "puf"}}, mixer);
  const std::string warning = testing::internal::GetCapturedStderr();
  // A search is enough here, as the test fixes only that the warning names the item as key:value.
  EXPECT_NE(warning.find("eye brows:raised"), std::string::npos) << warning;
  // The brows key sits on channel 5, so "out 6" is recorded, the start on 5 throws and 4 to 2 are
  // not reached. The cheeks item then adds its full five calls, six in all.
  std::vector<std::string> expected = {"out 6"};  // the failing item stops at its own test
  const std::vector<std::string> cheeks = oneItem(3, "cheecks_puf");
  expected.insert(expected.end(), cheeks.begin(), cheeks.end());
  EXPECT_EQ(mixer.calls, expected);
}

}  // namespace
