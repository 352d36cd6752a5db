#pragma once

#include <QIcon>

// Velmora's button pictures, painted at whatever size a button asks for: no image files to decode
// and no icon theme to search when a window is built.
namespace DrawnIcon {

enum class Picture
{
    Page,      // a written page: the manual mode, printing
    Play,      // start: the automatic mode, composing
    List,      // a list of names: the roster
    Save,      // into a tray: storing and writing out
    Document,  // a page with a folded corner: the work documents
    Info,      // an "i" in a circle: about Velmora
    Check,     // a tick: confirming, choosing all
    Folder,    // an open folder: importing a file
    Clear,     // a cross in a circle: emptying
    Delete,    // a cross: removing
    Back,      // an arrow to the left: back to Velmora
    Next,      // an arrow to the right: the next step
    Up,        // an arrow up: moving a student up the list
    Down,      // an arrow down: moving down, sorting
    ClearText, // a white cross on a grey disc: emptying a text box
};

QIcon icon(Picture picture);

} // namespace DrawnIcon
