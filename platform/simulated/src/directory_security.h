// The part of object security that file creation calls on.
#pragma once

#include <memory>

#include "file_tree.h"
#include "simulated/files.h"

namespace sim::fs {

// Whether the attributes' descriptor may be used; sets the last error when not. What a
// directory is created with is recorded for tests.
bool AcceptsSecurity(const SECURITY_ATTRIBUTES* attributes, bool directory);
// Gives a new node the access list of its attributes followed by what it inherits from its
// parent's list (containers and files by their own rules).
void AssignSecurity(const std::shared_ptr<Node>& node, const SECURITY_ATTRIBUTES* attributes);

}  // namespace sim::fs
