// The page table the effect description names, as the build writes it into the bundle from the
// core the bundle ships: where the host looks for it, well-formed, naming every parameter the
// plug-in publishes over that core, and for the demo core exactly resources/PageTable.dpm.xml.
#include "cores/demo/ParameterModel.h"
#include "support/ProgramPaths.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace
{

juce::File bundledPageTable()
{
    // The test program lies in <build>/tests/bin; the build lays the bundle out in <build>/Plug-Ins.
    return juce::File(testpaths::programFolder())
        .getParentDirectory()
        .getParentDirectory()
        .getChildFile("Plug-Ins")
        .getChildFile("LKH Ombrette.aaxplugin")
        .getChildFile("Contents")
        .getChildFile("Resources")
        .getChildFile("LKH Ombrette.dpm.xml");
}

void collectParameters(const juce::XmlElement& element, std::vector<std::string>& ids)
{
    if (element.hasAttribute("parameter"))
        ids.push_back(element.getStringAttribute("parameter").toStdString());
    for (const auto* child : element.getChildIterator())
        collectParameters(*child, ids);
}

TEST(BundlePageTable, LiesInTheResourcesAndNamesTheBypassAndEveryDemoCoreParameterOnce)
{
    const juce::File file = bundledPageTable();
    ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName().toStdString();
    juce::XmlDocument document(file);
    const auto root = document.getDocumentElement();
    ASSERT_NE(root, nullptr) << document.getLastParseError().toStdString();

    std::vector<std::string> ids;
    collectParameters(*root, ids);
    std::vector<std::string> expected{"MasterBypassID"};
    for (int index = 0; index < demo::kParameterCount; ++index)
        expected.push_back(std::to_string(index));
    EXPECT_EQ(ids, expected);
}

TEST(BundlePageTable, IsForTheDemoCoreTheFileTheSourcesKeep)
{
    const juce::File kept =
        juce::File(testpaths::programFolder()).getChildFile("demo-core-page-table.dpm.xml");
    ASSERT_TRUE(kept.existsAsFile()) << kept.getFullPathName().toStdString();
    EXPECT_EQ(bundledPageTable().loadFileAsString(), kept.loadFileAsString());
}

} // namespace
