#pragma once

#include <map>
#include <string>
#include <vector>

namespace vexil::lv2meta
{

// Just enough of Turtle to edit the descriptions JUCE's LV2 exporter writes: the document is a list
// of statements, and a statement of triples is its subject and its predicate-object entries.
// Statements nobody edits, and the text between statements, are written back byte for byte.
class TurtleDocument
{
public:
    explicit TurtleDocument (std::string text);

    struct Entry
    {
        std::string predicate;             // as written
        std::vector<std::string> objects;  // as written, each without surrounding white space
        std::string original;              // the entry's text while it is as it was read
    };

    struct Statement
    {
        size_t begin = 0, end = 0;         // its text, up to and including the closing '.'
        std::string subject;               // as written
        std::vector<Entry> entries;
        bool edited = false;               // written anew from subject and entries
        bool removed = false;              // left out, with the white space after it
    };

    // The IRI a term stands for: <iri>, prefix:name or "a"; the term itself when it is none of
    // them (a literal, a blank node).
    std::string expand (const std::string& term) const;

    // An IRI written with the document's prefixes where one fits, else as <iri>.
    std::string compact (const std::string& iri) const;

    // The statement about a subject given by its IRI, or null.
    Statement* find (const std::string& subjectIri);
    const Statement* find (const std::string& subjectIri) const;

    // What a blank node written as an object ("[ ... ]") says, as a document of its own with this
    // one's prefixes, whose one statement is about `blankNodeSubject`.
    TurtleDocument blankNode (const std::string& object) const;
    static constexpr auto blankNodeSubject = "urn:blank-node";

    std::vector<Statement>& statements() { return triples; }

    std::string text() const;

    //==============================================================================================
    // Entries of a statement by the predicate's IRI.

    // The IRIs of every object of the predicate.
    std::vector<std::string> objectIris (const Statement&, const std::string& predicateIri) const;

    void removeEntries (Statement&, const std::string& predicateIri) const;

    // Removes one object from the predicate's entries (and entries left empty); true when found.
    bool removeObject (Statement&, const std::string& predicateIri, const std::string& objectIri) const;

    // One entry for the predicate, where its first one stood, listing the objects it had and then
    // the given IRIs it lacked.
    void mergeObjects (Statement&, const std::string& predicateIri, const std::vector<std::string>& iris) const;

private:
    void parse();

    std::string original;
    std::map<std::string, std::string> prefixes;
    std::vector<Statement> triples;
};

} // namespace vexil::lv2meta
