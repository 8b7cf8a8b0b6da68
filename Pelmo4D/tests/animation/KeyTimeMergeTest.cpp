// The merged walk over the key times of several node tracks.
#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreKeyFrame.h>

#include <limits>
#include <vector>

#include "animation/KeyTimeMerge.h"

using namespace Pelmo;

TEST(KeyTimeMergeTest, VisitsEachDistinctKeyTimeUpToTheLastTrackEnd) {
  // The largest float stands for "no key": the cases with nothing to walk expect exactly one visit
  // at this value, not an empty list.
  const float kNoKey = std::numeric_limits<float>::max();
  struct Case {
    const char* what;
    std::vector<std::vector<float>> tracks;
    std::vector<float> visited;
  };
  const Case cases[] = {
      {"shared key times", {{0, 0.5f, 1}, {0, 0.5f, 1}}, {0, 0.5f, 1}},
      {"tracks ending at different times",
       {{0, 0.5f, 1}, {0, 1, 2}, {0, 0.25f}},
       {0, 0.25f, 0.5f, 1, 2}},
      {"a single key", {{0.75f}}, {0.75f}},
      {"tracks without keys are ignored", {{}, {0, 2}}, {0, 2}},
      {"no key at all", {{}}, {kNoKey}},
      {"no track", {}, {kNoKey}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ogre::Animation animation("merge", 2.0f);
    for (size_t i = 0; i < c.tracks.size(); ++i) {
      // The loop index serves as the track handle, which must be unique within an animation; a
      // fresh animation per case lets the handles start at 0 again.
      Ogre::NodeAnimationTrack* track = animation.createNodeTrack(static_cast<unsigned short>(i));
      for (float t : c.tracks[i]) track->createNodeKeyFrame(t);
    }
    std::vector<float> visited;
    // In the second case time 0 occurs in three tracks but is visited once, and the walk goes on
    // to 2 after the other two tracks have ended.
    forEachMergedKeyTime(nodeTracksOf(animation), [&](float t) { visited.push_back(t); });
    EXPECT_EQ(c.visited, visited);
  }
}
