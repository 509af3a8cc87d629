// The base forms keep layouts and search defaults in a settings file of this test run.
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
