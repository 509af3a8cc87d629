#pragma once
// The whole plug-in contract in one include.

#include "plugin/HelpManager.h"
#include "plugin/IConsole.h"
#include "plugin/IHelper.h"
#include "plugin/INavigable.h"
#include "plugin/IOptionTab.h"
#include "plugin/ISnapin.h"
#include "plugin/ISnapinFactory.h"
#include "plugin/IViewer.h"
#include "plugin/IWizard.h"
#include "plugin/Interface.h"
#include "plugin/PackageEntries.h"
