# The resource script that rc_writer writes from Brisko's table, compiled by
# windres and read back from the compiled resources: what the executable
# would carry. Run as: cmake -DWRITER=... -DWINDRES=... -DWORK_DIR=... -P this
if(NOT WINDRES)
  message(FATAL_ERROR "x86_64-w64-mingw32-windres not found (scripts/deps.sh installs binutils-mingw-w64)")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

execute_process(COMMAND ${WRITER} ${WORK_DIR} brisko RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "rc_writer failed: ${status}")
endif()
execute_process(COMMAND ${WINDRES} -c 65001 -I ${WORK_DIR} ${WORK_DIR}/brisko.rc -O res -o ${WORK_DIR}/brisko.res
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "windres rejected the script (${status}):\n${errors}")
endif()
execute_process(COMMAND ${WINDRES} -i ${WORK_DIR}/brisko.res -O rc OUTPUT_VARIABLE compiled RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "windres could not read the compiled resources back")
endif()

set(failures "")
function(expect regex what)
  if(NOT compiled MATCHES "${regex}")
    set(failures "${failures}\n  ${what}" PARENT_SCOPE)
  endif()
endfunction()
# The three dialogs at their template sizes (dialog units).
expect("\n100 DIALOGEX[^\n]* 0, 0, 235, 55\n" "About box 100 at 235 x 55")
expect("\n102 DIALOGEX[^\n]* 0, 0, 231, 233\n" "main dialog 102 at 231 x 233")
expect("\n103 DIALOGEX[^\n]* 0, 0, 260, 140\n" "choice dialog 103 at 260 x 140")
# UTF-8 texts became the right UTF-16: the choice dialog's caption and the
# main dialog's font face, with its weight and the Shift_JIS charset.
expect("CAPTION L\"\\\\x5019\\\\x88dc\\\\x306e\\\\x9078\\\\x629e\"" "caption of 103 in UTF-16")
expect("FONT 9, L\"\\\\xff2d\\\\xff33 \\\\xff30\\\\x30b4\\\\x30b7\\\\x30c3\\\\x30af\", 400, 0, 128" "font of 102")
expect("\n  104, L\"\\\\x518d\\\\x53d6\\\\x5f97" "string 104")
# A control's title too: the W dialog functions show the template's UTF-16.
expect("\n  CONTROL L\"\\\\x53d6\\\\x5f97\", 1, \"BUTTON\"" "the fetch button's title in UTF-16")
expect("VALUE \"Translation\", 0x411, 932" "version record in Japanese, code page 932")
expect("Name: 128\\.  \\*/\n\n128 14 " "icon group 128")
# The icon at 32 x 32 and at 64 x 64 for twice the density, which the
# system takes at 192 dpi in place of the small one stretched.
expect("128 14 [^\n]*\nBEGIN\n   0, 1, 2,[^\n]*\n[^\n]*\n    \"\\\\040\\\\040[^\n]*\n    \"\\\\100\\\\100"
       "icon group 128 holds 32 x 32 and 64 x 64")
expect("Microsoft\\.Windows\\.Common-Controls\"\" version=\"\"6\\.0\\.0\\.0" "manifest asks for common controls 6")
# Per-monitor DPI awareness (version 2), the system DPI where only the
# older element is read.
expect("<dpiAwareness xmlns=[^>]*2016/WindowsSettings[^>]*>PerMonitorV2</dpiAwareness>"
       "manifest declares PerMonitorV2")
expect("<dpiAware xmlns=[^>]*2005/WindowsSettings[^>]*>true</dpiAware>" "manifest's dpiAware fallback")
if(compiled MATCHES "activeCodePage")
  string(APPEND failures "\n  the manifest sets an active code page")
endif()
# The main dialog's controls in template order (the tab order): their ids,
# each caption (-1) just before the control it names.
string(REGEX MATCH "\n102 DIALOGEX[^\n]*\n(.*)" main "${compiled}")
string(REGEX MATCH "BEGIN\n(.*)" main "${main}")
string(FIND "${main}" "\nEND" end)
string(SUBSTRING "${main}" 0 ${end} main)
string(REGEX MATCHALL "\n  CONTROL [^,]*, -?[0-9]+," lines "${main}")
set(ids "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ".*, (-?[0-9]+),$" "\\1" id "${line}")
  list(APPEND ids ${id})
endforeach()
if(NOT ids STREQUAL "1;2;-1;1000;-1;1001;-1;1002;1003")
  string(APPEND failures "\n  controls of 102 in template order: ${ids}")
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "compiled resources lack:${failures}")
endif()
