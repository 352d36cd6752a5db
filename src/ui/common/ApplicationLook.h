#pragma once

// Everything about Velmora's look that must be in place before the first widget exists: the face
// names, the one default font, the one style with its palette, and the window icon. A widget built
// before it would be built twice over (fonts resolved and polished again).
namespace ApplicationLook {

void install();

} // namespace ApplicationLook
