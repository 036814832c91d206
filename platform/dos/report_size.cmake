# Prints the size of a freshly linked .COM file.
file(SIZE ${COM} size)
get_filename_component(name ${COM} NAME)
message("${name}: ${size} bytes")
