# murv_embed(<target> <symbol> <input file>)
# Builds the bytes of <input file> into <target> as
#   namespace murv::embedded { extern const std::span<const unsigned char> <symbol>; }
function(murv_embed target symbol input)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cc)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/embedded
    COMMAND murv_embed ${output} ${symbol} ${input}
    DEPENDS murv_embed ${input}
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
