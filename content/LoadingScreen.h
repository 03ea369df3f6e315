#pragma once

class LoaderManager;

namespace content {

// The loading scene's canvas: the game's title over a deep sky, a rounded progress bar that
// the loader fills, and the line under it.
void BuildLoadingCanvas(LoaderManager& loader);

}  // namespace content
