#pragma once
// Serial-port routines (label printers and the like). They never raise and never show
// anything: a port that cannot be opened gives INVALID_HANDLE_VALUE, and every routine given it
// does nothing (false or empty).
//
// Port names COM1, COM2, ... map to device paths through the section "SerialPorts" of the
// program's settings file (COM1=/dev/ttyUSB0; default /dev/ttyS0 for COM1, /dev/ttyS1 for COM2,
// ...). A name that is already a path must lie under /dev and be a character device.

#include <QByteArray>
#include <QString>

#include "pelcommon_export.h"

namespace pel {
class IniFile;
}

inline constexpr quint32 INVALID_HANDLE_VALUE = 0xFFFFFFFFu;

// The device path a port name stands for, by the given settings.
PELCOMMON_EXPORT QString PortDevicePath(const QString &PortName, const pel::IniFile &Settings);
// The same by the program's settings file.
PELCOMMON_EXPORT QString PortDevicePath(const QString &PortName);

// Opens the port for reading and writing, for this opener alone, raw 8-bit line; only an
// existing device.
PELCOMMON_EXPORT quint32 PortGetHandle(const QString &DeviceName);
PELCOMMON_EXPORT bool PortClose(quint32 Handle);
// Read time-outs in milliseconds: the longest pause between two bytes, and the total as
// multiplier × bytes asked + constant. Zero for both totals and the interval means no time-out.
PELCOMMON_EXPORT void PortSetTimeOut(quint32 Handle, int ReadIntervalTimeout, int ReadTotalTimeoutMultiplier,
                                     int ReadTotalTimeoutConstant);
// Write time-out in milliseconds: multiplier × bytes + constant (default 0 and 5000).
PELCOMMON_EXPORT void PortSetWriteTimeOut(quint32 Handle, int WriteTotalTimeoutMultiplier,
                                          int WriteTotalTimeoutConstant);
// Baud rate, 8 data bits, stop bits (0 one, 1 one and a half, 2 two) and parity (0 none, 1 odd,
// 2 even, 3 mark, 4 space).
PELCOMMON_EXPORT void PortSetProperties(quint32 Handle, quint32 BaudRate, quint8 StopBits, quint8 Parity);
// Writes all bytes; true only when every byte was taken within the write time-out.
PELCOMMON_EXPORT bool PortWrite(quint32 Handle, const QByteArray &Data);
// Text goes out in the windows-1250 code page, as the printers expect.
PELCOMMON_EXPORT bool PortWrite(quint32 Handle, const QString &Text);
// At most 199 bytes, exactly as read (zero bytes included); empty on time-out or failure.
PELCOMMON_EXPORT QByteArray PortRead(quint32 Handle);
