// The automation service's activation file on the session bus: with it the bus starts the
// program hidden (the embedding switch) when an automation client asks for the service's name.
// The register switch writes it into the user's own services folder, and the description of the
// automation interfaces into the interfaces folder beside it ("dbus-1/interfaces", where the
// desktop's bus tools look for them); the unregister switch removes both, and only files that
// are the program's own.
#pragma once

#include <QString>

// "[D-BUS Service]", the name, and the program quoted for the bus's command-line reader.
QString ActivationFileText(const QString& busName, const QString& programPath);
// `folder` + busName + ".service"; the folder is made when missing. False when not written.
bool WriteActivationFile(const QString& folder, const QString& busName, const QString& programPath);
// True when no activation file of the program is left; a file of that name that does not name
// the bus name is someone else's and stays.
bool RemoveActivationFile(const QString& folder, const QString& busName);

// The interfaces folder beside a services folder.
QString InterfacesFolderBeside(const QString& servicesFolder);
// Writes `xml` as busName + ".xml" into the interfaces folder beside `servicesFolder`, made when
// missing. False when not written.
bool WriteInterfaceFile(const QString& servicesFolder, const QString& busName, const QString& xml);
// True when no interface file of the program is left; one that describes none of the bus name's
// interfaces stays.
bool RemoveInterfaceFile(const QString& servicesFolder, const QString& busName);
