#pragma once
// Error macros for the references a scene layout sets on a component (its fields that point at
// other objects and components). A missing one is a mistake in the layout, not a state the game
// reaches: the macro logs one error per component and field, naming both, and returns from the
// calling member function, so the rest of the game goes on. A reference that may be absent in
// play is tested plainly instead.
//   ERR_FAIL_NULL(timer);              // in a member function of a Component that returns void
//   ERR_FAIL_NULL_V(button, nullptr);  // one that returns a value
namespace engine {

class Component;

class LayoutLink {
  public:
    // Logs "Layout: <component's class>.<field> is not set (object "<name>")" the first time for
    // this component and field; later calls for the same pair log nothing.
    static void ReportMissing(const Component* component, const char* field);
};

}  // namespace engine

#define ERR_FAIL_NULL_V(field, value)                          \
    do {                                                       \
        if ((field) == nullptr) [[unlikely]] {                 \
            ::engine::LayoutLink::ReportMissing(this, #field); \
            return value;                                      \
        }                                                      \
    } while (false)

#define ERR_FAIL_NULL(field) ERR_FAIL_NULL_V(field, )
