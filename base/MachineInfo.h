// Facts about the machine and the program file: product texts, printer page size, local address,
// volume and machine identifiers, the operating system's name.
#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>

class QObject;

// The product name and version of the program (compile-time texts); always true.
bool GetProductNameAndVersion(QString& name, QString& version);

// The page size of a Windows paper code (9 = A4, 8 = A3, 1 = Letter, ...); false for a code
// without a known size.
bool PageSizeFromPaperCode(int paperCode, QPageSize& size);

// Width and height of the paper (orientation 2 landscape, else portrait) at 96 dots per inch.
// For an unknown paper code the outputs are left unchanged and the answer is false. The printer
// itself is the application's to set up with the same paper and orientation.
bool GetPrinterPageSize(int paperCode, int orientation, int& width, int& height);

// The first IPv4 address of the host's own name, dotted; the empty text when there is none.
QString GetLocalIpAddress();

// "1%04x" of the root file system's id combined by exclusive-or with 0x6B2D91C7; the empty
// text when the system does not tell.
QString GetVolumeClientId();

// The operating system's name and version as the system presents it.
QByteArray GetOsName();

// The machine's id (/etc/machine-id); the empty text when it cannot be read.
QString GetMachineGuid();

// A new random id: its last eight bytes, each written as "%04x".
QString NewGuidText();

// Disables every child widget of the window.
void DisableChildWindows(QObject* window);
