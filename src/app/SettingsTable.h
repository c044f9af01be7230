#pragma once
// The lines of Molvar.ini, one row each: the label, how the value text is read, where the value
// lives on the model and what a change of it sets off. A line's default is the value a freshly
// built model holds (the Molvar members, the form designs, the Molvar constructor for the folder
// paths); the table does not repeat it.
#include <string>
#include <string_view>

namespace molvar {

struct Molvar;

inline constexpr int kSettingsLineCount = 65;

// The label of settings line k (0-64), "NN name...   = ", 27 characters.
std::string SettingsLabel(int k);

// Converts and stores the value text of line k; throws RuntimeError (13, 6) for a value that its
// line cannot hold.
void StoreSettingsLine(Molvar& m, int k, std::string_view value);

// The value of line k as it is written.
std::string SettingsLineText(Molvar& m, int k);

// Runs what the lines' values set off (the handlers a click on each would run), so that the state
// derived from them matches the initial values of a freshly built model.
void ApplyDefaultSettings(Molvar& m);

}  // namespace molvar
