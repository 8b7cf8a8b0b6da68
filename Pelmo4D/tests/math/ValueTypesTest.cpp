/*
 * Pins down the small value types for vectors, rotations, boxes, colours and contact settings,
 * along with the exception that reports malformed text. Text forms are compared character by
 * character, so a change of format or message fails here. Rotations are checked by what they do to
 * vectors, with Ogre's quaternion as the independent reference, since a quaternion and its
 * negation turn alike. The parsers differ on failure: a vector keeps the components read so far,
 * whereas a colour stays as it was.
 */
#include <gtest/gtest.h>

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/PelmoException.h"
#include "math/BBox.h"
#include "math/Color3.h"
#include "math/Rotation.h"
#include "math/Vect3.h"
#include "physics/CollisionInfo.h"
#include "support/ReasonOf.h"

using namespace Pelmo;
using pelmo_test::reasonOf;

namespace {

const float kPi = static_cast<float>(M_PI);

// Ogre's constructor takes w first, while Rotation's takes it last.
Ogre::Vector3 turn(const Rotation& r, const Ogre::Vector3& v) {
  return Ogre::Quaternion(r.w, r.x, r.y, r.z) * v;
}

void expectVector(const Ogre::Vector3& expected, const Ogre::Vector3& actual, float tolerance) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// q and -q are the same orientation.
void expectSameRotation(const Rotation& a, const Rotation& b, float tolerance) {
  // For unit quaternions the dot product is the cosine of half the angle between them, so it is 1
  // or -1 for equal orientations. The test is coarse near 1: a tolerance of 1e-6 still lets
  // through about 0.003 radians.
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  EXPECT_NEAR(1.0f, std::fabs(dot), tolerance) << a.toString() << " vs " << b.toString();
}

}  // namespace

TEST(Vect3Test, ToStringPrintsFourSignificantDigits) {
  // Trailing zeros are dropped, and large values switch to an exponent: 12345.6 becomes 1.235e+04.
  const struct {
    Vect3 v;
    const char* text;
  } cases[] = {
      {Vect3(1.0f, 0.5f, -2.0f), "<1,0.5,-2>"},
      {Vect3(1.0f / 3.0f, 0.0f, 0.0f), "<0.3333,0,0>"},
      {Vect3(12345.6f, -0.000123456f, 2.71828f), "<1.235e+04,-0.0001235,2.718>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.v.toString());
}

TEST(Vect3Test, FromStringReadsBracketedTriples) {
  // Text around the first pair of brackets is ignored, blanks around a number are accepted, and a
  // number ends where its digits do, so 0.25xyz reads as 0.25.
  const struct {
    const char* text;
    Vect3 expected;
  } cases[] = {
      {"<1, 2 ,3>", Vect3(1, 2, 3)},
      {"pos=<4,5,6> end", Vect3(4, 5, 6)},
      {"<-1.5,2e2,0.25xyz>", Vect3(-1.5f, 200.0f, 0.25f)},
      {"<7,8,9>,<1,1,1>", Vect3(7, 8, 9)},
  };
  for (const auto& c : cases) {
    Vect3 v;
    v.fromString(c.text);
    EXPECT_TRUE(v.equals(c.expected)) << c.text << " gave " << v.toString();
  }
}

TEST(Vect3Test, MalformedTextThrowsWithTheWholeInputQuoted) {
  // Covers a missing bracket on either side, too few components, empty text, and components that
  // are empty, blank or not a number.
  const char* bad[] = {"<1,2,3", "1,2,3>", "<1,2>", "", "<1,,3>", "<a,2,3>", "<1,2, >"};
  for (const char* text : bad) {
    Vect3 v;
    EXPECT_EQ(std::string("Malformed Vect3 String '") + text + "'",
              reasonOf([&] { v.fromString(text); }))
        << text;
  }
  // Exactly one blank separates the numbers: in "1  2 3" the second blank leaves an empty field,
  // which is an error.
  for (const char* text : {"1 2", "123", "1  2 3", "x 2 3"}) {
    Vect3 v;
    EXPECT_EQ(std::string("Malformed Vect3 String '") + text + "'",
              reasonOf([&] { v.fromTripletString(text); }))
        << text;
  }
}

TEST(Vect3Test, FailedParseKeepsComponentsStoredBeforeTheFailure) {
  Vect3 v(9, 9, 9);
  // Components are stored as they are read, so 5 is already in x when b fails, and y and z keep
  // their 9.
  EXPECT_THROW(v.fromString("<5,b,6>"), PelmoException);
  EXPECT_TRUE(v.equals(Vect3(5, 9, 9))) << v.toString();

  Vect3 w(9, 9, 9);
  EXPECT_THROW(w.fromTripletString("1 2 z"), PelmoException);
  EXPECT_TRUE(w.equals(Vect3(1, 2, 9))) << w.toString();
}

TEST(Vect3Test, FromTripletStringReadsBlankSeparatedNumbers) {
  // Text after the third number is ignored, as in "1 2 3 4".
  const struct {
    const char* text;
    Vect3 expected;
  } cases[] = {
      {"1 2 3", Vect3(1, 2, 3)},
      {"1 2 3 4", Vect3(1, 2, 3)},
      {"-0.5 1e1 7", Vect3(-0.5f, 10.0f, 7.0f)},
  };
  for (const auto& c : cases) {
    Vect3 v;
    v.fromTripletString(c.text);
    EXPECT_TRUE(v.equals(c.expected)) << c.text << " gave " << v.toString();
  }
}

TEST(Vect3Test, ArithmeticIsComponentWise) {
  Vect3 a(1, 2, 3);
  const Vect3 b(0.5f, -1, 4);
  EXPECT_TRUE((a + b).equals(Vect3(1.5f, 1, 7)));
  EXPECT_TRUE((a - b).equals(Vect3(0.5f, 3, -1)));
  EXPECT_TRUE((a * 2).equals(Vect3(2, 4, 6)));
  EXPECT_TRUE((a / 2).equals(Vect3(0.5f, 1, 1.5f)));
  EXPECT_FLOAT_EQ(5.0f, Vect3(3, 4, 0).length());
  // The operators above returned new vectors and left `a` at (1, 2, 3). minus and scale change it
  // in place, so the second expected value builds on the first.
  a.minus(b);
  EXPECT_TRUE(a.equals(Vect3(0.5f, 3, -1)));
  a.scale(-2);
  EXPECT_TRUE(a.equals(Vect3(-1, -6, 2)));
  EXPECT_TRUE(Vect3(Ogre::Vector3(1, 2, 3)).equals(Vect3(1, 2, 3)));
}

TEST(RotationTest, ToStringPrintsSixSignificantDigitsAndClosingBracket) {
  // The default rotation is the identity, with w = 1. The text closes with a bracket that it never
  // opens.
  EXPECT_EQ("x=0 y=0 z=0 w=1>", Rotation().toString());
  EXPECT_EQ("x=0.1 y=0.2 z=0.3 w=0.9>", Rotation(0.1f, 0.2f, 0.3f, 0.9f).toString());
  EXPECT_EQ("x=0.333333 y=-2 z=1e+07 w=0>", Rotation(1.0f / 3, -2, 1e7f, 0).toString());
}

TEST(RotationTest, EarAnglesRoundTrip) {
  // x is the middle angle of the three, so it can be recovered only between -pi/2 and pi/2, while
  // y and z may span -pi to pi. The cases keep x at 1.5 at most for that reason; at pi/2 itself y
  // and z would no longer be unique.
  const struct {
    float x, y, z;
  } cases[] = {
      {0, 0, 0},           {0.3f, 0, 0},         {0, -1.2f, 0},        {0, 0, 2.5f},
      {0.4f, 1.1f, -0.7f}, {-1.5f, 3.0f, -3.0f}, {1.2f, -2.9f, 0.01f}, {-0.2f, 0.5f, 3.1f},
  };
  for (const auto& c : cases) {
    Vect3 angles;
    // Three arguments are angles in radians, four are the quaternion's components.
    Rotation(c.x, c.y, c.z).toEAR(angles);
    EXPECT_NEAR(c.x, angles.x, 1e-4f) << c.x << " " << c.y << " " << c.z;
    EXPECT_NEAR(c.y, angles.y, 1e-4f) << c.x << " " << c.y << " " << c.z;
    EXPECT_NEAR(c.z, angles.z, 1e-4f) << c.x << " " << c.y << " " << c.z;
  }
  // Any unit quaternion comes back as itself or its negation.
  const Rotation arbitrary[] = {Rotation(0.5f, 0.5f, 0.5f, 0.5f), Rotation(0.1f, -0.7f, 0.1f, 0.7f),
                                Rotation(0, 0.6f, 0.8f, 0)};
  for (const Rotation& q : arbitrary) {
    Vect3 angles;
    q.toEAR(angles);
    Rotation back;
    back.fromEAR(angles);
    expectSameRotation(q, back, 1e-5f);
  }
}

TEST(RotationTest, EarAppliesZThenXThenYAboutFixedAxes) {
  // X by 90 degrees first takes +z to -y; Y then leaves -y alone. (Y first would give +x.)
  expectVector(Ogre::Vector3(0, -1, 0), turn(Rotation(kPi / 2, kPi / 2, 0), Ogre::Vector3::UNIT_Z),
               1e-6f);
  // Z by 90 degrees first takes +x to +y; X by 90 then takes +y to +z.
  expectVector(Ogre::Vector3(0, 0, 1), turn(Rotation(kPi / 2, 0, kPi / 2), Ogre::Vector3::UNIT_X),
               1e-6f);
  // A quaternion holds the half angle, so 90 degrees about y gives sin 45 and cos 45 degrees, both
  // about 0.7071.
  const Rotation yOnly(0, kPi / 2, 0);
  EXPECT_NEAR(std::sin(kPi / 4), yOnly.y, 1e-7f);
  EXPECT_NEAR(std::cos(kPi / 4), yOnly.w, 1e-7f);
}

TEST(RotationTest, ZPositiveLookAtTurnsMinusZOntoTheDirectionWithoutRoll) {
  Rotation identity;
  identity.zPositiveLookAt(0, 0, -1);
  expectSameRotation(Rotation(), identity, 1e-7f);

  Rotation right;
  right.zPositiveLookAt(1, 0, 0);
  // Turning -z onto +x is a turn of -90 degrees about y, hence the negative y component.
  expectSameRotation(Rotation(0, -std::sin(kPi / 4), 0, std::cos(kPi / 4)), right, 1e-6f);

  const Ogre::Vector3 directions[] = {{1, 2, 3}, {-4, 0.5f, 1}, {0, -1, -1}, {0.2f, 5, -0.3f}};
  for (const Ogre::Vector3& d : directions) {
    Rotation r;
    r.zPositiveLookAt(d.x, d.y, d.z);
    // The directions are not of unit length, so the turned unit vector is compared with the
    // normalised one.
    expectVector(d.normalisedCopy(), turn(r, Ogre::Vector3::NEGATIVE_UNIT_Z), 1e-5f);
    // No roll means that the turned x axis stays horizontal, with y = 0. None of the directions is
    // straight up or down, where there would be no heading to define that axis.
    EXPECT_NEAR(0.0f, turn(r, Ogre::Vector3::UNIT_X).y, 1e-6f) << "rolled for " << d;
  }
}

TEST(RotationTest, VectorLookAtCarriesOneDirectionOntoAnother) {
  const struct {
    Vect3 from;
    Ogre::Vector3 to;
  } cases[] = {
      {Vect3(0, 0, -1), {1, 0, 0}},
      {Vect3(1, 0, 0), {0, 0, 1}},
      {Vect3(0.3f, 0.2f, -1), {-1, 0.5f, 2}},
      {Vect3(2, -1, 1), {0.1f, 0.3f, -3}},
  };
  for (const auto& c : cases) {
    Rotation r;
    // Neither vector has unit length here, so the result may depend on their directions alone.
    r.vectorLookAt(c.from, c.to.x, c.to.y, c.to.z);
    const Ogre::Vector3 from(c.from.x, c.from.y, c.from.z);
    expectVector(c.to.normalisedCopy(), turn(r, from.normalisedCopy()), 1e-5f);

    // Carrying a direction onto itself must give the identity, without a leftover turn about that
    // direction.
    Rotation same;
    same.vectorLookAt(c.from, c.from.x, c.from.y, c.from.z);
    expectSameRotation(Rotation(), same, 1e-6f);
  }
}

TEST(RotationTest, ProductAndInverse) {
  const Rotation a(0.1f, 0.2f, 0.3f, 0.9f);
  const Rotation b(-0.4f, 0.5f, 0.1f, 0.7f);
  const Rotation p = a * b;
  // Written out, the product shows its order: as with Ogre's quaternions, a * b turns by b first
  // and then by a.
  EXPECT_NEAR(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, p.x, 1e-7f);
  EXPECT_NEAR(a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z, p.y, 1e-7f);
  EXPECT_NEAR(a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, p.z, 1e-7f);
  EXPECT_NEAR(a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, p.w, 1e-7f);

  // A quaternion that is not of unit length: the inverse divides by the squared norm.
  const Rotation twice(0, 0, 0, 2);
  // The conjugate has w = 2 and the squared norm is 4, so w becomes 0.5.
  const Rotation inv = twice.inverse();
  EXPECT_FLOAT_EQ(0.5f, inv.w);
  // The squared norm of `a` is 0.95. Multiplying by the bare conjugate would give w = 0.95 and
  // miss the tolerance.
  const Rotation one = a * a.inverse();
  expectSameRotation(Rotation(), one, 1e-6f);

  // A zero quaternion has no inverse; the result is zero, not the NaN that dividing by its norm
  // would give.
  const Rotation zero = Rotation(0, 0, 0, 0).inverse();
  EXPECT_EQ(0.0f, zero.x);
  EXPECT_EQ(0.0f, zero.y);
  EXPECT_EQ(0.0f, zero.z);
  EXPECT_EQ(0.0f, zero.w);
}

TEST(BBoxTest, DefaultBoxIsNullUntilExtended) {
  // The lower corner starts at the largest float and the higher one at its negative, so the first
  // point added replaces both.
  BBox box;
  EXPECT_TRUE(box.isNull());
  EXPECT_EQ("BBox[<3.403e+38,3.403e+38,3.403e+38>,<-3.403e+38,-3.403e+38,-3.403e+38>]",
            box.toString());

  box.extendTo(Vect3(1, -2, 3));
  EXPECT_FALSE(box.isNull());
  EXPECT_TRUE(box.getLower().equals(Vect3(1, -2, 3)));
  EXPECT_TRUE(box.getHigher().equals(Vect3(1, -2, 3)));

  // The corners take the minimum and maximum per component, so they need not be points that were
  // added.
  box.extendTo(Vect3(-1, 5, 0));
  EXPECT_EQ("BBox[<-1,-2,0>,<1,5,3>]", box.toString());

  // One extreme component is enough to be null.
  EXPECT_TRUE(BBox(Vect3(0, 0, std::numeric_limits<float>::max()), Vect3(1, 1, 1)).isNull());
}

TEST(BBoxTest, CombineAndCenter) {
  BBox a(Vect3(0, 0, 0), Vect3(2, 4, 6));
  EXPECT_TRUE(a.center().equals(Vect3(1, 2, 3)));
  a.combine(BBox(Vect3(-1, 1, 1), Vect3(1, 8, 5)));
  EXPECT_EQ("BBox[<-1,0,0>,<2,8,6>]", a.toString());
  // An empty box's lower corner loses each minimum and its higher corner each maximum, so no
  // special case is needed to get this result.
  a.combine(BBox());  // the empty box changes nothing
  EXPECT_EQ("BBox[<-1,0,0>,<2,8,6>]", a.toString());
  // Corners are taken as given, not ordered.
  const BBox inverted(Vect3(1, 1, 1), Vect3(0, 0, 0));
  EXPECT_TRUE(inverted.getLower().equals(Vect3(1, 1, 1)));
}

TEST(Color3Test, FromStringReadsHexAndNames) {
  // A pair of hex digits is divided by 255, so 80 gives 128 / 255 and not 0.5. Digits may be in
  // either case.
  const struct {
    const char* text;
    float r, g, b;
  } cases[] = {
      {"#FF8000", 1, 128.0f / 255, 0},
      {"#ff8000", 1, 128.0f / 255, 0},
      {"gray", 128.0f / 255, 128.0f / 255, 128.0f / 255},
      {"black", 0, 0, 0},
      {"white", 1, 1, 1},
      {"red", 1, 0, 0},
      {"green", 0, 1, 0},
      {"blue", 0, 0, 1},
      {"yellow", 1, 1, 0},
      {"purple", 1, 0, 1},
      {"cyan", 0, 1, 1},
      {"#0a0B0c", 10.0f / 255, 11.0f / 255, 12.0f / 255},
  };
  for (const auto& c : cases) {
    const Color3 colour{std::string(c.text)};
    EXPECT_FLOAT_EQ(c.r, colour.r) << c.text;
    EXPECT_FLOAT_EQ(c.g, colour.g) << c.text;
    EXPECT_FLOAT_EQ(c.b, colour.b) << c.text;
  }
}

TEST(Color3Test, BadTextThrowsAndLeavesTheColourAlone) {
  // Text starting with # must be 7 characters long with hexadecimal digits. Other text is looked
  // up as a name, where case matters: White is not white.
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "Color string is invalid: string too short!"},
      {"#fff", "Color hex-code is invalid: string is not 7 characters!"},
      {"#ff00000", "Color hex-code is invalid: string is not 7 characters!"},
      {"White", "Invalid color name 'White'"},
      {"orange", "Invalid color name 'orange'"},
      {"#gg0000", "Color hex-code is invalid: '#gg0000' holds non-hexadecimal digits!"},
      {"#00ff0z", "Color hex-code is invalid: '#00ff0z' holds non-hexadecimal digits!"},
  };
  for (const auto& c : cases) {
    Color3 colour(0.25f, 0.5f, 0.75f);
    EXPECT_EQ(c.reason, reasonOf([&] { colour.fromString(c.text); })) << c.text;
    // In "#00ff0z" the first two channels are valid, so the digits have to be checked before any
    // channel is stored.
    EXPECT_EQ(0.25f, colour.r);
    EXPECT_EQ(0.5f, colour.g);
    EXPECT_EQ(0.75f, colour.b);
  }
}

TEST(Color3Test, ToStringTruncatesEachChannel) {
  EXPECT_EQ("#ffffff", Color3(1, 1, 1).toString());
  // 0.999 * 255 is 254.7, which is cut to 254, or fe, where rounding would give ff.
  EXPECT_EQ("#fe0000", Color3(0.999f, 0, 0).toString());
  EXPECT_EQ("#808080", Color3("gray").toString());
  // 2 * 255 is 510, or 1fe, so a channel above 1 makes the text longer than the 7 characters
  // fromString accepts.
  EXPECT_EQ("#1fe0000", Color3(2, 0, 0).toString());  // not clamped
  const Ogre::ColourValue ogre = Color3(0.1f, 0.2f, 0.3f).toOgreColour();
  EXPECT_FLOAT_EQ(0.3f, ogre.b);
  // Color3 has no alpha of its own, so the Ogre colour comes out opaque.
  EXPECT_FLOAT_EQ(1.0f, ogre.a);
}

TEST(CollisionInfoTest, ConstructorSetsModesAndFrictionOnly) {
  EXPECT_EQ(0, CollisionInfo::MODE_DEFAULT);
  EXPECT_EQ(4, CollisionInfo::MODE_BOUNCE);
  EXPECT_EQ(0x3000, CollisionInfo::MODE_APPROX1);
  const CollisionInfo info(CollisionInfo::MODE_BOUNCE, 0.5f);
  EXPECT_EQ(CollisionInfo::MODE_BOUNCE, info.modes);
  EXPECT_FLOAT_EQ(0.5f, info.mu);
  // Fields that the constructor takes no argument for start at zero.
  EXPECT_EQ(0.0f, info.mu2);
  EXPECT_EQ(0.0f, info.bounce);
  EXPECT_EQ(0.0f, info.bounce_vel);
}

TEST(PelmoExceptionTest, CarriesItsReason) {
  const PelmoException e("something failed");
  const PelmoException copy(e);
  EXPECT_EQ("something failed", copy.getReason());
  EXPECT_STREQ("something failed", copy.what());
  // Handlers that catch std::exception get the same text through the virtual what().
  const std::exception& base = copy;
  EXPECT_STREQ("something failed", base.what());
}
