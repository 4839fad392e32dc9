# Changes of our own to how the framework waits, each a patch in patches/ (named for what it
# does; the reasons are in the patches' comments):
#   - the timer thread sleeps until its first timer is due, and with no timers until one starts,
#     where the shipped one wakes ten times a second whatever there is to do;
#   - a Linux window counts frames (60 to 100 timer callbacks a second) only while it has
#     something to paint, where the shipped one counts them for as long as it exists;
#   - the desktop's theme is asked for when someone wants it, not at start, where finding it out
#     can mean waiting for a child process (gsettings);
#   - on Linux, the check of which window is active stops polling once it has settled while
#     nothing is modal, and the window system's focus events start it again, where the shipped
#     one polls every 1.7 s for good (and on Linux hears of focus changes only through that poll);
#   - on Linux, the message loop waits for its next event up to 10 s, where the shipped one
#     wakes every 2 s with nothing to do;
#   - on Linux, the desktop stops polling the pointer for its global mouse listeners while the
#     pointer rests, where the shipped one polls it 50 times a second while any text editor exists.
#
# A module with a patch is copied into the build folder, patched there, and the copy is compiled
# in place of the installed one; the installed files are never touched. A patch is made for the
# framework version named below: with another version, or if a patch does not apply, the build
# says so and compiles the module as installed (the program works the same, only less quietly).

set(tesk_patched_juce_version "7.0.5")
set(tesk_juce_patches
    ${CMAKE_CURRENT_LIST_DIR}/patches/timer-thread-sleeps-until-due.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/linux-frames-only-while-painting.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/linux-theme-asked-when-needed.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/linux-focus-poll-follows-focus.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/linux-message-loop-rests.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/linux-pointer-poll-rests.patch)

function(tesk_apply_juce_patches)
    set(patched_root "${CMAKE_BINARY_DIR}/juce-patched")

    if(NOT JUCE_VERSION VERSION_EQUAL tesk_patched_juce_version)
        message(STATUS "Framework ${JUCE_VERSION}: its modules are compiled as installed (the patches in cmake/juce/patches are for ${tesk_patched_juce_version})")
        return()
    endif()

    find_program(TESK_PATCH_PROGRAM patch)
    if(NOT TESK_PATCH_PROGRAM)
        message(WARNING "No 'patch' program: the framework's modules are compiled as installed, and the editor wakes up more often at rest. Install it (scripts/setup-debian.sh does) and configure again to build with the project's patches.")
        return()
    endif()

    # The modules the patches touch: the first folder of every file they name.
    set(modules)
    set(stamp_text "${JUCE_MODULES_DIR} ${JUCE_VERSION}")
    foreach(patch_file IN LISTS tesk_juce_patches)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file})
        file(SHA256 ${patch_file} hash)
        string(APPEND stamp_text " ${hash}")

        file(STRINGS ${patch_file} targets REGEX "^\\+\\+\\+ b/")
        foreach(target IN LISTS targets)
            string(REGEX REPLACE "^\\+\\+\\+ b/([^/]+)/.*$" "\\1" module "${target}")
            list(APPEND modules ${module})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES modules)

    set(stamp "${patched_root}/stamp")
    set(old_stamp_text "")
    if(EXISTS ${stamp})
        file(READ ${stamp} old_stamp_text)
    endif()

    if(NOT old_stamp_text STREQUAL stamp_text)
        file(REMOVE_RECURSE ${patched_root})
        file(MAKE_DIRECTORY ${patched_root})

        foreach(module IN LISTS modules)
            file(COPY "${JUCE_MODULES_DIR}/${module}" DESTINATION ${patched_root})
        endforeach()

        foreach(patch_file IN LISTS tesk_juce_patches)
            # The framework's sources end their lines with CR LF, the patches with LF alone.
            file(STRINGS ${patch_file} targets REGEX "^\\+\\+\\+ b/")
            foreach(target IN LISTS targets)
                string(REGEX REPLACE "^\\+\\+\\+ b/" "" relative "${target}")
                file(READ "${patched_root}/${relative}" text)
                string(REPLACE "\r\n" "\n" text "${text}")
                file(WRITE "${patched_root}/${relative}" "${text}")
            endforeach()

            execute_process(
                COMMAND ${TESK_PATCH_PROGRAM} -p1 --forward --batch --silent -i ${patch_file}
                WORKING_DIRECTORY ${patched_root}
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)

            if(NOT result EQUAL 0)
                get_filename_component(name ${patch_file} NAME)
                message(WARNING "The framework patch ${name} could not be applied to a copy of ${JUCE_MODULES_DIR} with ${TESK_PATCH_PROGRAM}: the modules are compiled as installed (the program works the same, only wakes up more often at rest).\n${output}")
                file(REMOVE_RECURSE ${patched_root})
                return()
            endif()
        endforeach()

        file(WRITE ${stamp} "${stamp_text}")
    endif()

    # Each patched module's translation units come from the copy.
    foreach(module IN LISTS modules)
        get_target_property(sources ${module} INTERFACE_SOURCES)
        list(TRANSFORM sources REPLACE "^${JUCE_MODULES_DIR}/${module}/" "${patched_root}/${module}/")
        set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES "${sources}")
    endforeach()

    list(JOIN modules ", " module_list)
    message(STATUS "Framework modules compiled with the project's patches: ${module_list}")
endfunction()

tesk_apply_juce_patches()
