// The built package as the console loads it: beside the program, through its one entry.
#include <QFileInfo>

#include <gtest/gtest.h>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "plugin/PackageLibrary.h"
#include "plugin/SecurityIntf.h"

// Loads the built security.so and walks from its factory to a snap-in and that snap-in's
// ISecurity, checking that a connection object exists but is not open. No server is needed.
TEST(SecurityPackage, LoadsAndHandsOutTheSecuritySnapin)
{
    pel::PackageLibrary package(QStringLiteral("security.so"));
    if (!QFileInfo::exists(package.filePath()))
        GTEST_SKIP() << "security.so is not built beside the tests";
    ASSERT_TRUE(package.load()) << package.errorString().toStdString();
    bool entry = false;
    {
        pel::IntfPtr<ISnapinFactory> factory = package.snapinFactory(&entry);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(factory);
        pel::IntfPtr<FakeConsole> console(new FakeConsole);
        pel::IntfPtr<IInterface> object = factory->CreateInstance(pel::IntfPtr<IConsole>(console.get()));
        auto snapin = pel::query<ISnapin>(object);
        ASSERT_TRUE(snapin);
        EXPECT_EQ(snapin->GetName(), QStringLiteral("Sigurnost"));
        auto security = pel::query<ISecurity>(object);
        ASSERT_TRUE(security);
        EXPECT_NE(security->GetConnection(), nullptr);
        EXPECT_FALSE(security->GetConnected());
        // Everything obtained from the package goes before unload(): the code behind these
        // pointers lives in the library, so a release after unloading would jump into unmapped
        // memory. The inner block ends the factory and console pointers for the same reason.
        security.reset();
        snapin.reset();
        object.reset();
        factory->DestroyInstance();
    }
    EXPECT_TRUE(package.unload());
}
