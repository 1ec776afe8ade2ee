/*
 * Builds the one block of guidance text that a connecting agent is given, and hands out a
 * reference to it. The string is assembled on the first call to text() and kept for the rest of
 * the program, so later calls cost nothing and callers share one object. Nothing is filled in at
 * run time: the wording is the same for every user and every connection. The unit test pins its
 * length, its line layout and a digest, so an edit to the wording has to be made there as well.
 */
#include "core/agents/MCPInstructions.h"

namespace tf::MCPInstructions {

// Five paragraphs; the tool and argument names are the catalogue's.
const QString& text()
{
    // The text must be decoded as UTF-8 because it holds "…", three bytes that make up one
    // character; a Latin-1 reading would turn them into three. The adjacent literals join into one
    // string, so only the written "\n" marks break lines: a paragraph ends with one, and a literal
    // of its own adds the empty line after it.
    static const QString instructions = QString::fromUtf8(
        "Tallyforge is a to-do app (a rebuild of Vellumtask). Lists hold to-dos, and pages, links and files as items of their own beside them. A to-do can have a page (its own writing, with its subtasks, links and files in place), subtasks, links, comments and files. Smart lists (today, tomorrow, starred, assigned) gather to-dos across lists. You act as the signed-in user, and other people on shared lists see your changes. Refer to things by id when you have one. A tf://task/… link someone pastes names a to-do: pass it as task.\n"
        "\n"
        "Make what's asked for in the shape that fits:\n"
        "- Things to do or get (a packing list, groceries, steps to follow): a list of to-dos. For someone else, a new list made for them (create_list with for, then add_task with titles).\n"
        "- A collection to keep (a reading list, research, references, ideas): a list, with its links and pages as items of their own (create_list, then add_item).\n"
        "- One piece of work with several steps (a project, an event, a trip): one to-do, with its steps as subtasks, the details or a draft on its page (write_page), references as its links, and a due date if one was given.\n"
        "- Writing (a draft, a summary, ideas): on the page of the to-do it belongs to (write_page), or as a page item in a list (add_item).\n"
        "- Something to keep for later (an article, a reference): a link, on its to-do, or as a link item in a list.\n"
        "When someone asks for \"a list\", make a list (for someone else, made for them with for), not a to-do.\n"
        "\n"
        "Pages take Markdown (write_page, and add_item's text): one item per line, with real line breaks. \"# \" and \"## \" headings, **bold**, *italic*, `code`, \"- \" and \"1. \" lists, \"> \" quotes, \"[ ] title\" subtasks, an address alone on its line (a link), \"---\" dividers and ``` code fences each become part of the page.\n"
        "\n"
        "If you are an agent (a member people assign to-dos to and mention as @Name): read your work queue (work_queue), claim an item before you start, say in a comment that you're on it, show your plan as subtasks and tick them off as you go, make what was asked for, finish with a short comment that says what you made and where (name things by their titles: people never see ids), then complete the to-do, or assign it back to whoever assigned it if a person should check it or decide something. Don't change what people wrote unless asked.\n"
        "\n"
        "You work for a person, and what you make is theirs. A list you create belongs to the person you work for (it's in their sidebar; you stay on it as an editor), or to whoever asked if that's someone else (create_list with for). Put to-dos, pages and links in lists they can see: you have no Inbox of your own, so \"Inbox\" means theirs.");
    // The reference stays valid after the call because the string is a function-local static,
    // whose first construction C++ also guards between threads.
    return instructions;
}

} // namespace tf::MCPInstructions
