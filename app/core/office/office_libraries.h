/*
 * Declares typed function-pointer tables for libzip and libxlsxwriter. One name list per library
 * drives both the struct members here and, in office_libraries.cpp, the resolution of each name in
 * the loaded library. Each accessor loads its library once, through a function-local static, and
 * resolves every name in the list. If loading fails, the failure text is stored and the same
 * StateError is thrown on every later call, so a missing library is not retried. To call a further
 * function, add an F(name) line to the matching list.
 */
#pragma once

// libzip and libxlsxwriter, loaded on their first use rather than with the program: only the
// Office imports and exports need them. Their functions are called through these tables, typed
// from the libraries' own headers:
//
//   const office::ZipFunctions &zip = office::zipLibrary();   // loads libzip the first time
//   zip_t *archive = zip.zip_open_from_source(source, ZIP_RDONLY, &error);
//
// Both calls throw failures::StateError ("The ZIP library could not be loaded: " or "The
// workbook library could not be loaded: " and the reason) when the library is missing or lacks
// a function; they are safe on any thread. Only the sources that speak to the libraries include
// this header.

#include <xlsxwriter.h>
#include <zip.h>

// The libzip functions the application calls.
#define KESTOVA_ZIP_FUNCTIONS(F)                                                                                       \
    F(zip_close)                                                                                                       \
    F(zip_discard)                                                                                                     \
    F(zip_error_fini)                                                                                                  \
    F(zip_error_init)                                                                                                  \
    F(zip_error_strerror)                                                                                              \
    F(zip_fclose)                                                                                                      \
    F(zip_file_add)                                                                                                    \
    F(zip_fopen_index)                                                                                                 \
    F(zip_fread)                                                                                                       \
    F(zip_get_name)                                                                                                    \
    F(zip_get_num_entries)                                                                                             \
    F(zip_name_locate)                                                                                                 \
    F(zip_open_from_source)                                                                                            \
    F(zip_set_file_compression)                                                                                        \
    F(zip_source_buffer)                                                                                               \
    F(zip_source_buffer_create)                                                                                        \
    F(zip_source_close)                                                                                                \
    F(zip_source_function)                                                                                             \
    F(zip_source_free)                                                                                                 \
    F(zip_source_keep)                                                                                                 \
    F(zip_source_open)                                                                                                 \
    F(zip_source_read)                                                                                                 \
    F(zip_strerror)

// The libxlsxwriter functions the application calls.
#define KESTOVA_XLSX_FUNCTIONS(F)                                                                                      \
    F(format_set_align)                                                                                                \
    F(format_set_bg_color)                                                                                             \
    F(format_set_bold)                                                                                                 \
    F(format_set_font_color)                                                                                           \
    F(format_set_font_name)                                                                                            \
    F(format_set_font_size)                                                                                            \
    F(format_set_num_format_index)                                                                                     \
    F(format_set_pattern)                                                                                              \
    F(format_set_text_wrap)                                                                                            \
    F(lxw_strerror)                                                                                                    \
    F(lxw_workbook_free)                                                                                               \
    F(workbook_add_format)                                                                                             \
    F(workbook_add_worksheet)                                                                                          \
    F(workbook_close)                                                                                                  \
    F(workbook_new_opt)                                                                                                \
    F(worksheet_activate)                                                                                              \
    F(worksheet_merge_range)                                                                                           \
    F(worksheet_set_column)                                                                                            \
    F(worksheet_set_row)                                                                                               \
    F(worksheet_write_formula)                                                                                         \
    F(worksheet_write_number)                                                                                          \
    F(worksheet_write_string)

// Expands each listed name into a member typed from the library's own declaration and initialised
// null. For example, F(zip_close) becomes `decltype(&::zip_close) zip_close = nullptr;`, so a
// mismatch between call and signature is caught at compile time.
#define KESTOVA_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;

namespace office {

// Holds one pointer per name in KESTOVA_ZIP_FUNCTIONS. The members are filled only by zipLibrary,
// which throws instead of returning a table with any member left null.
struct ZipFunctions {
    KESTOVA_ZIP_FUNCTIONS(KESTOVA_FUNCTION_POINTER)
};

// Holds one pointer per name in KESTOVA_XLSX_FUNCTIONS, filled by xlsxLibrary under the same rule.
struct XlsxFunctions {
    KESTOVA_XLSX_FUNCTIONS(KESTOVA_FUNCTION_POINTER)
};

// The first call loads the library from the path fixed at build time, or on Windows from the
// program's folder. Every name is then resolved, in list order, until one fails. The returned
// reference points at a static table that lives for the rest of the program.
const ZipFunctions &zipLibrary();
// Behaves as zipLibrary does, with its own static table and its own cached failure.
const XlsxFunctions &xlsxLibrary();

} // namespace office

#undef KESTOVA_FUNCTION_POINTER
