#include "MInterface.h"

#include <gtest/gtest.h>

#include "MInterfaceManager.h"
#include "support/ModelFiles.h"

using Ravelix::MInterface;
using Ravelix::MInterfaceManager;
using Ravelix::MTask;
using namespace ravelintest;

namespace {

std::vector<MTask::Modality> Inputs(const MInterface& interface) {
  std::vector<MTask::Modality> list;
  for (unsigned i = 0; i < interface.GetNumInputModalities(); ++i)
    list.push_back(interface.GetInputModality(i));
  return list;
}

std::string ParseBox(MInterfaceManager& manager, const std::string& interfaces) {
  const std::string path = WriteXml("interfaces.xml", "interfaces", interfaces);
  return ErrorBoxOf([&] { manager.ParseXmlFile(path); });
}

}  // namespace

TEST(RavelinInterface, NamesSplitAtSpacedBarsAndMatchWholeInAnyCase) {
  const MInterface reader("Screen Reader | Reader");
  EXPECT_EQ(reader.GetName(), "Screen Reader");
  const std::pair<const char*, bool> lookups[] = {{"READER", true},
                                                  {"screen reader", true},
                                                  {"reader ", false},
                                                  {"screen", false},
                                                  {"Screen Reader | Reader", false}};
  for (const auto& l : lookups) EXPECT_EQ(reader.HasNameLike(l.first), l.second) << l.first;

  const MInterface zoom("Magnifier|Zoom");
  EXPECT_EQ(zoom.GetName(), "Magnifier|Zoom");
  EXPECT_TRUE(zoom.HasNameLike("MAGNIFIER|zoom"));
  EXPECT_FALSE(zoom.HasNameLike("zoom"));
}

TEST(RavelinInterface, ModalityListsKeepOrderAndHoldEachModalityOnce) {
  MInterface interface("Panel");
  interface.AddInputModality(MTask::Hearing);
  interface.AddInputModality(MTask::Vision);
  interface.AddInputModality(MTask::Hearing);
  EXPECT_EQ(Inputs(interface), (std::vector<MTask::Modality>{MTask::Hearing, MTask::Vision}));
  EXPECT_TRUE(interface.HasInputModality(MTask::Vision));
  EXPECT_FALSE(interface.HasOutputModality(MTask::Vision));
  interface.AddAddressedModality(MTask::Motor);
  EXPECT_TRUE(interface.HasAddressedModality(MTask::Motor));
  EXPECT_FALSE(interface.HasRequiredModality(MTask::Motor));
  EXPECT_EQ(interface.GetNumOutputModalities() + interface.GetNumRequiredModalities(), 0u);
}

TEST(RavelinInterfaceManager, ListReadsEveryModalityKindAndFindsInterfaces) {
  MInterfaceManager manager;
  ASSERT_EQ(ParseBox(manager,
                     "<Interface name='Screen Reader | Reader'>"
                     "<InputModality type='Hearing'/><InputModality type='listen'/>"
                     "<InputModality type='vision and motor'/>"
                     "<OutputModality type='voice'/><RequiredModality type='Hearing'/>"
                     "<AddressedModality type='Vision'/></Interface>"
                     "<Interface name='Bare'/>"
                     "<Interface name='Magnifier'><AddressedModality type='VISION'/></Interface>"
                     "<Other name='Ignored'/>"),
            "");
  const auto& list = manager.GetInterfaceList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(Inputs(*list[0]), (std::vector<MTask::Modality>{MTask::Hearing, MTask::Motor}));
  ASSERT_EQ(list[0]->GetNumOutputModalities(), 1u);
  EXPECT_EQ(list[0]->GetOutputModality(0), MTask::Speech);
  ASSERT_EQ(list[0]->GetNumRequiredModalities(), 1u);
  EXPECT_EQ(list[0]->GetRequiredModality(0), MTask::Hearing);
  EXPECT_EQ(list[1]->GetNumInputModalities() + list[1]->GetNumOutputModalities() +
                list[1]->GetNumRequiredModalities() + list[1]->GetNumAddressedModalities(),
            0u);

  EXPECT_EQ(manager.GetInterfaceByName("READER"), list[0]);
  EXPECT_EQ(manager.GetInterfaceByName("reader "), nullptr);
  EXPECT_EQ(manager.GetInterfaceListByAddressedModality(MTask::Vision),
            (std::vector<MInterface*>{list[0], list[2]}));
  EXPECT_TRUE(manager.GetInterfaceListByAddressedModality(MTask::Cognition).empty());

  // A file that cannot be read raises the parser's exception; the old interfaces are gone.
  WriteFile(TestFile("broken.xml"), "<Interfaces><Interface name='A'>");
  for (const std::string& path : {TestFile("missing.xml"), TestFile("broken.xml")}) {
    ASSERT_TRUE(manager.ParseXmlFile(SampleFile("Interfaces.xml")));
    EXPECT_NE(ParseExceptionOf([&] { manager.ParseXmlFile(path); }), "") << path;
    EXPECT_TRUE(manager.GetInterfaceList().empty()) << path;
  }
}

TEST(RavelinInterfaceManager, MalformedListsStopWithTheirNumberedErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"<Interface/>", "0011"},
      {"<Interface name=''/>", "0011"},
      {"<Interface name='A'><InputModality type='touch'/></Interface>", "0012"},
      {"<Interface name='A'><OutputModality/></Interface>", "0013"},
      {"<Interface name='A'><RequiredModality type='touch'/></Interface>", "0013"},
      {"<Interface name='A'><AddressedModality type='smell'/></Interface>", "0014"},
  };
  for (const auto& c : cases) {
    MInterfaceManager manager;
    const std::string box = ParseBox(manager, c.first);
    EXPECT_EQ(box.rfind(std::string("ERROR M") + c.second, 0), 0u) << c.first << " -> " << box;
  }
}

TEST(RavelinInterfaceManager, SampleListDescribesTheModalityModules) {
  MInterfaceManager manager;
  ASSERT_TRUE(manager.ParseXmlFile(SampleFile("Interfaces.xml")));
  ASSERT_EQ(manager.GetInterfaceList().size(), 8u);
  const MInterface* reader = manager.GetInterfaceByName("reader");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->GetName(), "Screen Reader");
  EXPECT_TRUE(reader->HasRequiredModality(MTask::Hearing));
  EXPECT_EQ(manager.GetInterfaceListByAddressedModality(MTask::Hearing).size(), 2u);
}
