// The built package as the console loads it: its entry hands out the partner snap-in, and other
// packages find IPartner through the console.
#include <QFileInfo>

#include <gtest/gtest.h>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "plugin/PackageLibrary.h"
#include "plugin/PartnerIntf.h"

// The skip below keeps a build without the library from failing here; once the file exists, a
// failed load is an error and prints the loader's text.
TEST(PartnerPackage, LoadsAndOffersThePartnerService)
{
    pel::PackageLibrary package(QStringLiteral("partner.so"));
    if (!QFileInfo::exists(package.filePath()))
        GTEST_SKIP() << "partner.so is not built beside the tests";
    ASSERT_TRUE(package.load()) << package.errorString().toStdString();
    bool entry = false;
    {
        // The inner block ends the life of the factory and console pointers before unload(), since
        // code of objects made by the package must not run once the library is gone.
        pel::IntfPtr<ISnapinFactory> factory = package.snapinFactory(&entry);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(factory);
        pel::IntfPtr<FakeConsole> console(new FakeConsole);
        pel::IntfPtr<IInterface> object = factory->CreateInstance(pel::IntfPtr<IConsole>(console.get()));
        auto snapin = pel::query<ISnapin>(object);
        ASSERT_TRUE(snapin);
        EXPECT_EQ(snapin->GetName(), QStringLiteral("Partneri"));
        EXPECT_EQ(snapin->GetSnapinType(), 201);
        console->modules.append(object);
        pel::IntfPtr<IPartner> partners;
        EXPECT_TRUE(console->FindModule(partners));
        EXPECT_TRUE(partners);
        // Each reference to the snap-in, the console's list included, is dropped before
        // DestroyInstance(), and the factory pointer itself goes at the closing brace.
        partners.reset();
        console->modules.clear();
        snapin.reset();
        object.reset();
        factory->DestroyInstance();
    }
    EXPECT_TRUE(package.unload());
}
