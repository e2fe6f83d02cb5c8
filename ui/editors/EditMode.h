#pragma once
// Whether an editor makes a new record or changes the one it is given.
enum class EditMode { Add = 0, Modify = 1 };
