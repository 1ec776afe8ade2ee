// Runs `tf mcp` under the protocol's own TypeScript SDK client and prints,
// as one JSON line, what the client saw. Arguments: the tf program, its
// home, the server address, the title shared by two to-dos, and "agent"
// followed by the agent's id, or "person".
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [tf, home, server, sharedTitle, role, agentId] = process.argv.slice(2);
const args = ["mcp", "--server", server];
if (role === "agent") args.push("--agent", agentId);

const transport = new StdioClientTransport({
  command: tf,
  args,
  env: { ...process.env, TF_CLI_HOME: home },
  stderr: "pipe",
});
let stderr = "";
transport.stderr?.on("data", (chunk) => { stderr += chunk; });

const client = new Client({ name: "tf-mcp-check", version: "1.0.0" });
await client.connect(transport);

const seen = {
  server: client.getServerVersion(),
  instructions: client.getInstructions(),
};
seen.tools = (await client.listTools()).tools;

const call = async (name, args = {}) => {
  try {
    return await client.callTool({ name, arguments: args });
  } catch (error) {
    return { thrown: { code: error.code, message: error.message } };
  }
};
seen.lists = await call("lists");
seen.search = await call("search");
seen.ambiguous = await call("task", { task: sharedTitle });
if (role === "agent") {
  seen.workQueue = await call("work_queue");
  const first = seen.workQueue.structuredContent?.work_queue?.[0]
    ?? JSON.parse(seen.workQueue.content?.[0]?.text ?? "{}").work_queue?.[0];
  const claim = { task: first?.task_id ?? "", trigger: first?.trigger ?? "" };
  seen.claims = [await call("claim", claim), await call("claim", claim)];
} else {
  seen.personClaim = await call("claim", { task: sharedTitle, trigger: "assigned" });
}
await client.close();
console.log(JSON.stringify({ seen, stderr }));
