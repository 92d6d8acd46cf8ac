// Base of every persistent model object, and the name -> factory registry of the persistent
// classes through which the legacy archive reader creates objects by their stored class name.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CObject {
 public:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
  virtual ~CObject() = default;
};

namespace SerialClasses {

using Factory = std::unique_ptr<CObject> (*)();

// Registers a class name with its factory; a second registration of a name replaces the first.
void Register(const std::string& name, Factory factory);

// Creates an object of the named class, or null when the name is unknown.
std::unique_ptr<CObject> Create(const std::string& name);

bool IsRegistered(const std::string& name);

// The registered names in registration order.
std::vector<std::string> Names();

}  // namespace SerialClasses
