# Writes the SHA256SUMS line for FILE into DIR/SHA256SUMS, naming the file by
# its name alone, as `sha256sum -c` expects when run in DIR.
file(SHA256 "${FILE}" hash)
get_filename_component(name "${FILE}" NAME)
file(WRITE "${DIR}/SHA256SUMS" "${hash}  ${name}\n")
