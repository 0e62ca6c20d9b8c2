#pragma once
// The raw receive box as assistive technology reads it: a read-only,
// multi-line text box with its text, caret and selection, known by the
// accessible description its control carries.

// Lets Qt's accessibility find the box's interface; once is enough.
void InstallRawViewAccessible();
