import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./App";
import "./styles/base.css";
import "./workspace/board/register";
import "./workspace/calendar/register";
import "./workspace/timeline/register";
import "./workspace/editor/register";
import "./admin/team/register";
import "./admin/workspaces/register";
import "./admin/projects/register";
import "./admin/settings/register";
import "./admin/git/register";

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
