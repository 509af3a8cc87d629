#pragma once
// The one plain entry a package exports, looked up by exactly these names after loading.
// The entry hands out one reference that the caller takes over (IntfPtr::adopt); a package
// without a factory hands out nullptr.
//
//   PEL_PACKAGE_ENTRY void GetSnapinFactory(ISnapinFactory **Factory);   // snap-in package
//   PEL_PACKAGE_ENTRY void GetWizard(IWizard **Wizard);                  // wizard package

#include <QtGlobal>

class ISnapinFactory;
class IWizard;

#define PEL_PACKAGE_ENTRY extern "C" Q_DECL_EXPORT

using TGetSnapinFactory = void (*)(ISnapinFactory **Factory);
using TGetWizard = void (*)(IWizard **Wizard);

inline constexpr char GetSnapinFactoryEntryName[] = "GetSnapinFactory";
inline constexpr char GetWizardEntryName[] = "GetWizard";
