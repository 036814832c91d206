# platform/common's sources, listed once for every build that takes them
# (the Linux backend in this folder's CMakeLists.txt, the Windows cross
# build), relative to this folder; a folder a concern, as in the backends.
set(PC_COMMON_SOURCES
  ports/com_table_rules.cpp     # COM1..COM4's table: found once, a port there by its base, by address
  ports/com_line_init.cpp       # the BIOS serial initialise of a port that is there
  ports/line_status_model.cpp   # the UART's data and line status registers over a port's line
  ports/port_texts.cpp          # what messages say of a port nothing stands for
  lines/line_params.cpp         # the BIOS line parameter byte, a byte's time on the line
  lines/line_kept.cpp           # the warning when a line keeps its own settings
  lines/net/telnet_codec.cpp    # telnet with the COM port option, bytes in and out
  lines/net/raw_codec.cpp       # a network line's bytes as they are
  lines/net/rfc2217_codec.cpp   # a network line over telnet that sets the far line
  lines/net/held_input.cpp      # what a network line holds for the program, up to a bound
  lines/net/net_texts.cpp       # what a network line says of itself, which host parts it takes
  lines/net/net_address.cpp     # a network address split into host and port, which ports are usable
  console/pc_glyphs.cpp         # what the PC's text screen draws for each byte
  console/key_sequences.cpp     # terminal key sequences as DOS key codes
  console/key_decoder.cpp       # keyboard bytes as the key codes a DOS program reads
  console/key_tests.cpp         # what kbhit answers, a caller that spins, the keyboard's end
  console/shown_text.cpp        # a setting's value as a message may show it
  console/keys_for_a_line.cpp   # the keys a console makes signals of, as keys for a line
  files/dos_path_rules.cpp      # drive letters, names, case
  files/dos_text.cpp            # a file's bytes as DOS text mode reads them
  files/dos_path_stand_in.cpp   # the file named on the command line for a DOS path
  files/text_file_problems.cpp  # how a text file that cannot be read is named and told
  startup/command_line_answer.cpp  # the arguments read, the forms that work
  startup/argument_settings.cpp    # what the arguments set on every target
  loader/hex_looks.cpp          # whether a file's start looks like a hex file
  loader/loader_bounds.cpp      # the loader's bounds, given or by default
  loader/loader_timing.cpp      # when the loader's waits run out, when to say what they wait for
  loader/loader_waits_model.cpp # the loader's waits run and told, over what a backend says
  loader/board_verdict.cpp      # the board's bytes after the transfer against the texts given
  loader/transfer_progress.cpp  # what is said of the file going out, and when
  events/progress.cpp           # whether the program is getting on or spinning
  events/spin_watch.cpp         # when a caller spins on the same status or test
  events/failure_told.cpp       # whether a failure has been told already
)

# What a program says of itself (--help, --version) differs per program
# (its row in programs.cmake): built into each, with its target's forms.
set(PC_PROGRAM_TEXT_SOURCES startup/program_texts.cpp startup/command_line.cpp)
set(PC_TARGET_TEXTS_LINUX startup/target_texts_linux.cpp)
set(PC_TARGET_TEXTS_WINDOWS startup/target_texts_windows.cpp)
