// The base forms write their layouts and search defaults into a settings file of this test run,
// never into the settings file beside the test programs that other test programs share. Test
// programs that show base forms link the object library torvane_formsettings, which carries this
// environment; as an object library it is always linked in, so the environment registers itself.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "forms/FormSettings.h"

namespace {

class FormSettingsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        pel::setFormSettingsPath(m_dir.filePath(QStringLiteral("torvane.ini")));
    }
    void TearDown() override { pel::setFormSettingsPath({}); }

private:
    QTemporaryDir m_dir;
};

const auto *g_env = ::testing::AddGlobalTestEnvironment(new FormSettingsEnvironment);

} // namespace
