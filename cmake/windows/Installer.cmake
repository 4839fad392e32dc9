# The Windows installer, made with NSIS's makensis: `cmake --build build-windows --target installer`.
add_custom_target(installer)
