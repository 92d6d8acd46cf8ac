// The automation service's activation file on the session bus: with it the bus starts the
// program hidden (the embedding switch) when an automation client asks for the service's name.
// The register switch writes it into the user's own services folder, the unregister switch
// removes it.
#pragma once

#include <QString>

// "[D-BUS Service]", the name, and the program quoted for the bus's command-line reader.
QString ActivationFileText(const QString& busName, const QString& programPath);
// `folder` + busName + ".service"; the folder is made when missing. False when not written.
bool WriteActivationFile(const QString& folder, const QString& busName, const QString& programPath);
// True when no activation file is left.
bool RemoveActivationFile(const QString& folder, const QString& busName);
