#include "entities/identity_fields.h"

namespace tavro {

namespace {

constexpr IdentityField kFields[] = {
    {"preferred_name", "Preferred name", "Identity",
     "What name should other AI tools retrieve for you from Tavro?"},
    {"work_email", "Work email", "Contact", "Which work email should Tavro save for client-facing AI replies?"},
    {"personal_email", "Personal email", "Contact",
     "Which personal email should Tavro keep available when a workflow needs it?"},
    {"company", "Company", "Identity", "Which company should Tavro attach to your profile by default?"},
    {"role_title", "Role/title", "Identity",
     "Which role or title should be available for bios, docs, and introductions?"},
    {"calendar_link", "Booking link", "Scheduling",
     "Which booking link should AI tools retrieve from Tavro when they need to schedule with you?"},
    {"timezone", "Time zone", "Scheduling",
     "Which time zone should Tavro save for scheduling and calendar workflows?"},
    {"phone", "Phone", "Contact",
     "Which phone number should Tavro keep available when a workflow needs contact details?"},
    {"address", "Address", "Contact", "Which address should Tavro save for documents that require one?"},
    {"default_signature", "Default signature", "Defaults",
     "Which email signature should be available for outbound drafts?"},
    {"bio", "Short bio", "Defaults", "Which short bio should be available for docs, proposals, and profiles?"},
};

}  // namespace

std::span<const IdentityField> identity_fields() { return kFields; }

const IdentityField* identity_field(std::string_view key) {
  for (const IdentityField& field : kFields)
    if (field.key == key) return &field;
  return nullptr;
}

}  // namespace tavro
