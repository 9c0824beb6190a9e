# NewsToChangelog.cmake - NEWS.md as the changelog of the Debian package.
#
#   cmake -DNEWS=NEWS.md -DOUTPUT=changelog -DPACKAGE=brisko
#         -DMAINTAINER="Name <address>" -P NewsToChangelog.cmake
#
# A native package's /usr/share/doc/PACKAGE/changelog.gz is read (by
# lintian, dpkg-parsechangelog, apt-listchanges) as a Debian changelog, so
# each section of NEWS.md becomes one of its entries:
#
#   ## VERSION (YYYY-MM-DD)      ->  PACKAGE (VERSION) unstable; urgency=medium
#   a paragraph's first line     ->    * text          (its other lines indented)
#   - an item                    ->      - item        (its other lines indented)
#                                ->   -- MAINTAINER  Www, DD Mmm YYYY 00:00:00 +0000
#
# What comes before the first section (the title) is left out. The text is
# walked line by line with string(FIND) rather than as a CMake list, so that
# semicolons and brackets in it stay as they are.

cmake_minimum_required(VERSION 3.25)
foreach(argument NEWS OUTPUT PACKAGE MAINTAINER)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "NewsToChangelog.cmake: -D${argument}= is missing")
  endif()
endforeach()

# "Wed, 16 Dec 2026 00:00:00 +0000" for 2026-12-16: the day of the week from
# the count of days since 1970-01-01, a Thursday (H. Hinnant's
# days_from_civil).
function(rfc2822_date year month day out)
  math(EXPR y "${year}")
  math(EXPR m "${month}")
  math(EXPR d "${day}")
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
    math(EXPR shifted "${m} + 9")
  else()
    math(EXPR shifted "${m} - 3")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR doy "(153 * ${shifted} + 2) / 5 + ${d} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  math(EXPR weekday "(${days} % 7 + 11) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  math(EXPR month_index "${m} - 1")
  list(GET months ${month_index} month_name)
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

file(READ "${NEWS}" text)
string(APPEND text "\n")
set(changelog "")
set(version "")
set(body "")
set(mode blank)   # what the previous line was: blank, paragraph or item

macro(finish_entry)
  if(NOT version STREQUAL "")
    if(NOT changelog STREQUAL "")
      string(APPEND changelog "\n")
    endif()
    string(APPEND changelog "${PACKAGE} (${version}) unstable; urgency=medium\n\n"
                            "${body}\n -- ${MAINTAINER}  ${date}\n")
  endif()
endmacro()

while(NOT text STREQUAL "")
  string(FIND "${text}" "\n" end)
  string(SUBSTRING "${text}" 0 ${end} line)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${text}" ${end} -1 text)
  string(REGEX REPLACE "[ \t\r]+$" "" line "${line}")

  if(line MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    finish_entry()
    set(version "${CMAKE_MATCH_1}")
    rfc2822_date(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} date)
    set(body "")
    set(mode blank)
  elseif(line MATCHES "^#")
    if(NOT version STREQUAL "")
      message(FATAL_ERROR "${NEWS}: a heading that is no \"## VERSION (YYYY-MM-DD)\": ${line}")
    endif()
  elseif(version STREQUAL "")
    # The title and what precedes the first version.
  elseif(line STREQUAL "")
    # Debian's entries run without blank lines; a blank line here only
    # ends a paragraph or an item.
    set(mode blank)
  elseif(line MATCHES "^- (.*)")
    string(APPEND body "    - ${CMAKE_MATCH_1}\n")
    set(mode item)
  elseif(mode STREQUAL "item" AND line MATCHES "^ +(.*)")
    string(APPEND body "      ${CMAKE_MATCH_1}\n")
  elseif(mode STREQUAL "blank")
    string(APPEND body "  * ${line}\n")
    set(mode paragraph)
  else()
    string(APPEND body "    ${line}\n")
    set(mode paragraph)
  endif()
endwhile()
finish_entry()

if(changelog STREQUAL "")
  message(FATAL_ERROR "${NEWS}: no section \"## VERSION (YYYY-MM-DD)\"")
endif()
file(WRITE "${OUTPUT}" "${changelog}")
