# The icon font (Debian's fonts-font-awesome, SIL Open Font License) lands next to
# the text font as assets/fonts/Icons.ttf. Without it the game writes one log line
# and shows its icons as short words.
set(TAVRIK_ICON_FONT_FILE /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf)
if(EXISTS ${TAVRIK_ICON_FONT_FILE})
    add_custom_command(TARGET tavrik_assets POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TAVRIK_ICON_FONT_FILE} ${TAVRIK_ASSET_DIR}/fonts/Icons.ttf)
endif()
