#pragma once

namespace veltra_app {

// Opens an input window for the path of a picture; its answer goes to the open gallery request.
void askForPicturePath();

}  // namespace veltra_app
