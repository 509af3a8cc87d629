#pragma once
// The wizard reads its sheets with the shared reader of pelcommon.

#include "exchange/SheetReader.h"

namespace loadwizard {
using pel::CellNumber;
using pel::CellText;
using pel::MaxSheetFileSize;
using pel::ParseCsv;
using pel::ReadCsvSheet;
using pel::ReadSheet;
using pel::ReadXlsSheet;
using pel::TFormatError;
using pel::TSheet;
} // namespace loadwizard
