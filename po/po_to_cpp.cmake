# Turns a gettext catalogue (.po) into a C++ table of its translations, so the
# programs carry their texts on every platform without libintl:
#   cmake -DPO=po/en.po -DOUTPUT=table.cpp -DFUNCTION=EnglishCatalogue -P po/po_to_cpp.cmake
# The table's entries are {msgid, msgstr, msgstr[1], msgctxt} (msgstr[1] "" for
# a message without plural forms, msgctxt "" for one without a context), the
# strings copied as the catalogue spells them (its escapes are those of C++).
# Untranslated and fuzzy entries are left out, as gettext leaves them out.
# The reader of the table chooses a plural form by "n != 1", so a catalogue
# with another rule is refused.
cmake_minimum_required(VERSION 3.22)

foreach(variable PO OUTPUT FUNCTION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "po_to_cpp.cmake: ${variable} is not set")
  endif()
endforeach()

set(expected_plural_rule "plural=(n != 1);")

file(READ "${PO}" content)
# CMake lists split at semicolons and keep square brackets together: both are
# hidden while the file is cut into lines.
string(REPLACE ";" "@SEMICOLON@" content "${content}")
string(REPLACE "[" "@OPEN@" content "${content}")
string(REPLACE "]" "@CLOSE@" content "${content}")
string(REPLACE "\r" "" content "${content}")
string(REPLACE "\n" ";" lines "${content};")

set(rows "")
set(entry_count 0)
set(line_number 0)

function(restore text out)
  string(REPLACE "@SEMICOLON@" ";" text "${text}")
  string(REPLACE "@OPEN@" "[" text "${text}")
  string(REPLACE "@CLOSE@" "]" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Ends the entry read so far: the header is checked, a translated entry
# becomes a row of the table.
macro(finish_entry)
  if(have_msgid)
    if(msgid STREQUAL "")
      restore("${msgstr0}" header)
      if(NOT header MATCHES "Plural-Forms: nplurals=2; plural=\\(n != 1\\);")
        message(FATAL_ERROR "${PO}: the header's Plural-Forms must be 'nplurals=2; ${expected_plural_rule}'")
      endif()
    elseif(NOT fuzzy AND NOT msgstr0 STREQUAL "" AND (msgid_plural STREQUAL "" OR NOT msgstr1 STREQUAL ""))
      restore("${msgid}" id)
      restore("${msgstr0}" one)
      restore("${msgstr1}" other)
      restore("${msgctxt}" context)
      string(APPEND rows "    {\"${id}\", \"${one}\", \"${other}\", \"${context}\"},\n")
      math(EXPR entry_count "${entry_count} + 1")
    endif()
  endif()
  set(have_msgid FALSE)
  set(fuzzy FALSE)
  set(msgctxt "")
  set(msgid "")
  set(msgid_plural "")
  set(msgstr0 "")
  set(msgstr1 "")
  set(field "")
endmacro()

set(have_msgid FALSE)
set(fuzzy FALSE)
set(msgctxt "")
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    finish_entry()
  elseif(line MATCHES "^#,.*fuzzy")
    set(fuzzy TRUE)
  elseif(line MATCHES "^#")
    # comments for translators and references
  elseif(line MATCHES "^msgctxt +\"(.*)\"$")
    if(have_msgid)
      finish_entry()
    endif()
    set(msgctxt "${CMAKE_MATCH_1}")
    set(field msgctxt)
  elseif(line MATCHES "^(msgid|msgid_plural|msgstr|msgstr@OPEN@([0-9]+)@CLOSE@) +\"(.*)\"$")
    set(keyword "${CMAKE_MATCH_1}")
    set(form "${CMAKE_MATCH_2}")
    set(value "${CMAKE_MATCH_3}")
    if(keyword STREQUAL "msgid")
      if(have_msgid)
        finish_entry()
      endif()
      set(have_msgid TRUE)
      set(field msgid)
    elseif(keyword STREQUAL "msgid_plural")
      set(field msgid_plural)
    elseif(keyword STREQUAL "msgstr" OR form STREQUAL "0")
      set(field msgstr0)
    elseif(form STREQUAL "1")
      set(field msgstr1)
    else()
      message(FATAL_ERROR "${PO}:${line_number}: only two plural forms are read")
    endif()
    set(${field} "${value}")
  elseif(line MATCHES "^\"(.*)\"$")
    if(field STREQUAL "")
      message(FATAL_ERROR "${PO}:${line_number}: a string outside an entry")
    endif()
    string(APPEND ${field} "${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "${PO}:${line_number}: not a line of a catalogue: ${line}")
  endif()
endforeach()
finish_entry()

if(entry_count EQUAL 0)
  message(FATAL_ERROR "${PO}: no translated message")
endif()

get_filename_component(po_name "${PO}" NAME)
set(text "// Made from ${po_name} by po/po_to_cpp.cmake at build time: edit the catalogue, not this file.
#include \"shell/message_language_catalogue.h\"

namespace shell {
namespace {

constexpr CatalogueEntry kEntries[] = {
${rows}};

}  // namespace

std::span<const CatalogueEntry> ${FUNCTION}() { return kEntries; }

}  // namespace shell
")
file(WRITE "${OUTPUT}" "${text}")
